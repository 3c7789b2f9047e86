#pragma once
// One material counter of the heads-up display: the material's icon and its
// stock. Under the mouse it puts up the material's name and opens the
// mini-shop above itself; the flying materials aim at it.
#include "game/ui/widgets/window.h"

#include <memory>

class TText;
class TTexture;

namespace engine {
class CMaterial;
} // namespace engine

namespace ui {

// The player is busy elsewhere: the level is over, the hand carries
// workers, or the level's result, the build panel, the pause screen or the
// quit confirmation is up. The heads-up panels then leave the mouse alone.
bool IsHeadsUpBlocked();

class CMainPanelMaterial : public CWindowClass<CMainPanelMaterial, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMaterial";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    void Draw() override;
    bool OnMouseHover(TPoint point) override;

    virtual void SetMaterial(engine::CMaterial* material);
    engine::CMaterial* GetMaterial() const { return mMaterial; }
    // The material's panel picture.
    virtual std::shared_ptr<TTexture> GetIcon();
    // The counter's top-left corner in screen pixels.
    virtual TPoint GetScreenPosition();

private:
    // The hand cursor lies on the counter, every edge included.
    bool IsMouseOver() const;

    engine::CMaterial* mMaterial = nullptr;
    TText* mUnitsText = nullptr;
    bool mTooltipShown = false;
};

} // namespace ui
