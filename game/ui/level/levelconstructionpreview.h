#pragma once
// The ghost of the building being placed: the finished building drawn half
// transparent under the mouse (reddened where it cannot stand), a cross on
// a blocked spot, and the appeal message of the spot on the top overlay
// layer. Every frame it asks the level whether the building could stand at
// the mouse; the click itself is the level view's.
#include "core/platform/color.h"
#include "game/ui/widgets/window.h"

#include <memory>

class TAnimatedTexture;

namespace engine {
class CLevelMapStructure;
}

namespace ui {

class CLevelConstructionPreview : public CWindowClass<CLevelConstructionPreview, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelConstructionPreview";
    static constexpr float kGhostAlpha = 0.65f;
    // The layer of the overlay that shows the appeal message.
    static constexpr int kAppealLayer = 4;

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;

    // With a building: takes its finished picture, the window takes the
    // picture's size and the cross goes on the middle of the footprint;
    // null ends the preview.
    virtual void SetEntity(engine::CLevelMapStructure* entity);
    virtual void SetSuppressed(bool suppressed);

    // The colour of the appeal message: pink for no appeal, light blue for
    // the type's own appeal, yellow otherwise.
    static TColor AppealColour(int appeal, int baseAppeal);
    // The chateau's place is fixed: it has no ghost and no message.
    bool IsChateau() const;
    bool IsBlocked() const { return mBlocked; }
    bool IsSuppressed() const { return mSuppressed; }
    // The ghost is drawn: a building, not suppressed, no workers carried,
    // not the chateau.
    bool ShowsGhost() const;
    engine::CLevelMapStructure* GetEntity() const { return mEntity; }

private:
    void Update();
    bool IsInterfaceUnderMouse(TPoint mouse) const;
    void HideAppealMessage();

    TWindow* mCross = nullptr;
    engine::CLevelMapStructure* mEntity = nullptr;
    bool mBlocked = false;
    bool mSuppressed = false;
    std::shared_ptr<TAnimatedTexture> mAnimation;
};

// The screen point in the coordinates of the level's map window ("LevelMap");
// unchanged while there is none.
TPoint ScreenToLevelMap(TPoint screen);

} // namespace ui
