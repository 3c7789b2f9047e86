#pragma once
// The pause menu of a level: resume, reset the level, help, options, the
// progress map and quit, over the dimmed screen. Resetting and leaving for
// the progress map ask first; leaving stores the level's checkpoint so that
// it can be resumed.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CPaused : public CWindowClass<CPaused, CWindow> {
public:
    static constexpr char kClassName[] = "CPaused";

    // What a Yes in the confirmation box does.
    enum PendingAction { kNothing = 0, kResetLevel = 1, kProgressMap = 2 };

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    // Still once opened, until it closes.
    bool IsStill() override;
    virtual void Close();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;
    void OnMessageBoxClosed(CMessagebox* box) override;

    float GetFade() const { return mFade.mFade; }
    const TColor& GetDim() const { return mFade.mDim; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    // Closed until the first opening, which then fades in like every other.
    CDialogFade mFade{-3.0f};
    int mPendingAction = kNothing;
};

} // namespace ui
