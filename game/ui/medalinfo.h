#pragma once
// The info box of the medal cabinet: the text of the medal button under the
// mouse, placed beside the button with a pointer picture on the side facing
// it. It fades in and out in a third of a second of real time.
#include "game/ui/window.h"

#include <array>

namespace ui {

class CMedal;

class CMedalInfo : public CWindowClass<CMedalInfo, CWindow> {
public:
    static constexpr char kClassName[] = "CMedalInfo";

    // The pointer pictures by placement: above, left, right, below the
    // medal.
    enum Placement { kAbove, kLeft, kRight, kBelow };

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;

    // Fills the box with the button's medal and places it beside the button;
    // it does not show it.
    virtual void SetMedal(CMedal* medal);

    void Show() override;
    void Hide() override;

private:
    float mLastTime = 0.0f;
    float mNow = 0.0f;
    float mDelta = 0.0f;
    float mFade = 0.0f;
    float mFadeRate = -3.0f;
    // Left, up, right, down.
    std::array<TWindow*, 4> mPointers{};
    TWindow* mText = nullptr;
    CMedal* mMedal = nullptr;
};

} // namespace ui
