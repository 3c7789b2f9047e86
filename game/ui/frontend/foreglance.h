#pragma once
// The preview-programme screen: in a preview build it takes the place of
// the closing story after the last level, thanks the players with a credits
// text and the medals they won, and leads back to the main menu. It rises
// out of black and sinks into it on real time, standing still while the
// quit confirmation is up.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CForeglance : public CWindowClass<CForeglance, CWindow> {
public:
    static constexpr char kClassName[] = "CForeglance";

    static constexpr int kMedalCount = 25;

    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;

    // Shows the pictures of the medals the current player holds.
    virtual void ShowMedals();
    // Opens the main menu and hides the screen.
    virtual void Leave();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;

    float GetFade() const { return mFade.mFade; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-1.0f};
};

} // namespace ui
