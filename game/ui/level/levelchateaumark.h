#pragma once
// The dotted outline of the place where the chateau will stand, shown until
// work on the chateau begins; it never takes the mouse.
#include "core/platform/vec.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TTexture;

namespace engine {
class CLevel;
class CStructure;
}

namespace ui {

class CLevelChateauMark : public CWindowClass<CLevelChateauMark, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelChateauMark";

    void Draw() override;
    bool IsHitTarget() override { return false; }

    virtual void SetChateau(engine::CStructure* chateau);
    virtual void DrawDottedLine(TVec2 from, TVec2 to, bool withEnds, int kind);

    // Takes the running level and the dot picture of "Bitmap_Dot" (hidden),
    // and covers the map.
    void Attach(engine::CLevel* level);
    // The outline shows: a chateau is set and neither worked on nor done.
    bool IsOutlined() const;

private:
    engine::CLevel* mLevel = nullptr;
    // Not owned.
    engine::CStructure* mChateau = nullptr;
    std::shared_ptr<TTexture> mDot;
};

} // namespace ui
