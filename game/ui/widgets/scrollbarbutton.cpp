// The step button of a scroll bar.
#include "game/ui/widgets/scrollbarbutton.h"

#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/scrollbar.h"

namespace ui {

// Steps a scroll bar while the button is held. A press steps once and starts a repeating timer,
// whose ticks step again after the bar's repeat delay. mPressed links the handlers: the press sets
// it, Release clears it, and OnTimer returns it to go on or end. Attach has to come first, since
// without a bar Step does nothing.
void CScrollbarButton::Attach(CScrollbar* scrollbar, uint8_t direction)
{
    mScrollbar = scrollbar;
    mDirection = direction;
    mPressed = false;
}

void CScrollbarButton::Step()
{
    if (!mScrollbar)
        return;
    const int step = mDirection == kDown ? -mScrollbar->GetStep() : mScrollbar->GetStep();
    mScrollbar->SetPosition(mScrollbar->GetPosition() + step);
}

void CScrollbarButton::Release()
{
    mPressed = false;
    DetachWindowAnim();
}

bool CScrollbarButton::OnMouseDown(TPoint point)
{
    GetWindowManager().SelectWindow(this);
    // A press the base button declines starts neither a step nor the repeat.
    if (!CButton::OnMouseDown(point))
        return false;
    mPressed = true;
    // Counted anew for each press, so that every press waits out the full delay.
    mRepeatCount = 0;
    SetTimer(mScrollbar ? mScrollbar->GetRepeatInterval() : 0, kTimerRepeat, kTimerFromNow,
             kTimerSkipMissed);
    Step();
    return true;
}

bool CScrollbarButton::OnMouseUp(TPoint point)
{
    if (!CButton::OnMouseUp(point))
        return false;
    Release();
    return true;
}

bool CScrollbarButton::OnMouseLeave()
{
    if (!CButton::OnMouseLeave())
        return false;
    Release();
    return true;
}

bool CScrollbarButton::OnTimer()
{
    // With an interval of 50 and a delay of 500, the first ten ticks (counts 0 to 9, up to 450) do
    // nothing; the eleventh, at count 10, reaches 500 and steps, as does each later one.
    if (mPressed && mScrollbar && mScrollbar->GetRepeatInterval() * mRepeatCount >= mScrollbar->GetRepeatDelay())
        Step();
    ++mRepeatCount;
    return mPressed;
}

} // namespace ui
