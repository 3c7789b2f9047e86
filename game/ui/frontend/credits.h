#pragma once
// The credits screen: the credits text scrolling upwards in a loop at 20
// pixels per second, the version text and the medals the current player has
// won. It rises out of black and sinks back into it on real time, freezes
// while the quit confirmation is up, and "Button_Back" returns to the main
// menu.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

// What the credits and the end credits share: the clock, the fade with its
// cover and the scrolling text. Not a window type of its own, so neither
// screen answers the other's type test.
class CRollingCredits : public CWindow {
public:
    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;

    // Shows the pictures of the medals the current player holds.
    virtual void ShowMedals() = 0;
    // Runs once the fade to black has ended.
    virtual void Finish() = 0;

    void Hide() override;
    void OnAction(TWindow* button) override;

    float GetScroll() const { return mScroll; }
    float GetFade() const { return mFade.mFade; }

protected:
    // Fades in from black with the text starting at the height.
    void StartShowing(float textTop, bool withMusic);
    // The real-time clock with the stall rule; false while the screen
    // stands still (hidden or under the quit confirmation).
    bool Step();
    // The fade with the cover, which ends in Finish.
    void Fade();
    // The text one step further up, starting again from below at the end.
    void ScrollText();

    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-1.0f};
    float mScroll = 0.0f;
    float mScrollStart = 400.0f;
    TWindow* mCreditsText = nullptr;
};

class CCredits : public CWindowClass<CCredits, CRollingCredits> {
public:
    static constexpr char kClassName[] = "CCredits";

    static constexpr int kMedalCount = 25;

    void PostCreate(TWindowStyle& description) override;
    bool OnTimer() override;
    void ShowMedals() override;
    void Finish() override;
    void Show() override;
};

} // namespace ui
