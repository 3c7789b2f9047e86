#pragma once
// The confirmation of a demolition by carried builders: a speech bubble
// above the finished structure (below it near the top of the screen) that
// follows the map while it scrolls. While it is open the support panel
// shows the builders reserved for the demolition.
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace ui {

class CLevelStructure;

class CDemolish : public CWindowClass<CDemolish, CWindow> {
public:
    static constexpr char kClassName[] = "CDemolish";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // The structure window and the number of builders carried: places the
    // bubble and opens it.
    virtual void Open(TWindow* structure, int workers);
    virtual CLevelStructure* GetStructure() const { return mStructure; }
    virtual void OnFadedOut();

    // Opens; closing waits until the bubble is fully shown.
    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    bool OnMouseDown(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnMouseMove(TPoint point) override;

    float GetFade() const { return mFade; }

private:
    float mLastTime = 0.0f;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    TWindow* mAbove = nullptr;
    TWindow* mBelow = nullptr;
    // The bubble's top-left on the map: its screen place plus the view's
    // origin when it opened.
    int32_t mAnchorX = 0;
    int32_t mAnchorY = 0;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
    int32_t mWorkers = 0;
    CLevelStructure* mStructure = nullptr;
};

} // namespace ui
