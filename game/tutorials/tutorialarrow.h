#pragma once
// One arrow of a tutorial step or a tip: moved under a chosen parent window
// (an arrow meant for the level view goes to the level view's own parent, so
// that it shows above the level screen's panels) and hidden while that
// window is, it shows the picture of its direction and bobs between its base
// point and a point a little further along, once out and back per second.
// With a target window the offsets are measured from the target's corner, so
// the arrow follows the target and is hidden while the target (or the
// target's parent) is. It stands still while the interface pauses the game.
#include "core/platform/vec.h"
#include "game/tutorials/highlight.h"
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace ui {

class CTutorialArrow : public CWindowClass<CTutorialArrow, CWindow> {
public:
    static constexpr char kClassName[] = "CTutorialArrow";
    static constexpr int kPictureCount = 8;

    void PostCreate(TWindowStyle& description) override;
    // The hit test never collects an arrow.
    bool IsHitTarget() override { return false; }
    // One step of the bob; the arrow follows its target.
    virtual bool Update(float seconds);

    // A direction outside the named ones shows no picture and does not
    // move. Either window may be null: the arrow then stays under its
    // parent, or uses the offsets as a position within it.
    void PointAt(int32_t x, int32_t y, tutorials::EArrowDirection direction, TWindow* parent, TWindow* target);

    // The bob starts over from the base point.
    void Show() override;
    void Hide() override;

    float GetPhase() const { return mPhase; }

private:
    tutorials::EArrowDirection mDirection{};
    TWindow* mParentWindow = nullptr;
    TWindow* mTargetWindow = nullptr;
    float mPhase = 0.0f;
    float mPhaseSpeed = 2.0f;
    TVec3 mPosition;
    TVec3 mBasePoint;
    TVec3 mEndPoint;
    TWindow* mPictures[kPictureCount] = {};
};

} // namespace ui
