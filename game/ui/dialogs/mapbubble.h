#pragma once
// What the demolition and fruit-gathering confirmations share: a bubble
// over an object of the level map, in one of two forms (above the object,
// or below it where above would reach into the heads-up strip), that keeps
// its place on the map while the view scrolls and fades in and out over
// game time. Each form holds its own "Button_Accept" and "Button_Cancel".
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace engine {
class CMapEntity;
}

namespace ui {

class CMapBubble : public CWindow {
public:
    // Follows the map and fades; below nothing, OnFadedOut.
    bool OnTimer() override;
    // Detaches the timer and hides the window.
    virtual void OnFadedOut();

    // Opens, fading in when closed or closing.
    void Show() override;
    bool OnRightMouseDown(TPoint point) override;

    float GetFade() const { return mFade; }

protected:
    // The heads-up strip at the top of the screen, which the bubble keeps
    // out of.
    static constexpr int kTopStrip = 70;
    static constexpr float kFadeRate = 3.0f;

    // Finds the two forms, binds their buttons to OnAction and listens to
    // presses of every button; hidden, faded out.
    void BindForms(const char* above, const char* below);
    // Puts the bubble over the entity's footprint: `rise` pixels up from
    // its centre above it, or `drop` pixels down below it when above would
    // reach into the heads-up strip.
    void PlaceOver(const engine::CMapEntity& entity, int rise, int drop);
    // Moves the bubble to its anchor on the map under the view's origin,
    // whole inside the screen.
    void Follow(TPoint view);

    CFrameClock mClock;
    float mDelta = 0.0f;
    TWindow* mAbove = nullptr;
    TWindow* mBelow = nullptr;
    // The bubble's top-left on the map: its screen place plus the view's
    // origin when it opened.
    int32_t mAnchorX = 0;
    int32_t mAnchorY = 0;
    float mFade = 0.0f;
    float mFadeRate = -kFadeRate;
    int32_t mWorkers = 0;
};

} // namespace ui
