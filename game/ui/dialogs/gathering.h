#pragma once
// The popup that asks before gardeners go to pick a ripe fruit tree: above
// the tree (below it near the top of the screen), following the map while
// it scrolls. Accepting sends the gardeners and starts the fruit game.
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace ui {

class CLevelFruitTree;

class CGathering : public CWindowClass<CGathering, CWindow> {
public:
    static constexpr char kClassName[] = "CGathering";

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // The fruit-tree window and the number of gardeners carried: places the
    // popup and opens it.
    virtual void SetTarget(TWindow* tree, int workers);
    virtual CLevelFruitTree* GetTree() const { return mTree; }
    virtual void OnFadedOut();

    // Opens; closing waits until the popup is fully shown.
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
    // The popup's top-left on the map.
    int32_t mAnchorX = 0;
    int32_t mAnchorY = 0;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
    int32_t mWorkers = 0;
    CLevelFruitTree* mTree = nullptr;
};

} // namespace ui
