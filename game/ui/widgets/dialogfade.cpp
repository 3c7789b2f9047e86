// The opening and closing of a dialog or screen.
#include "game/ui/widgets/dialogfade.h"

#include "core/windows/window.h"
#include "game/ui/widgets/frameclock.h"
#include "game/ui/widgets/screencover.h"
#include "game/ui/widgets/window.h"

namespace ui {

void CDialogFade::SetSlide(const TWindow* background, float rise)
{
    if (!background)
        return;
    // Call this while the background stands at its scripted place, since its present corner
    // becomes the end. Top 100 with rise 40 slides from 60 to 100.
    const TRect& rect = background->GetRect();
    mPosTo = TVec2(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop));
    mPosFrom = TVec2(mPosTo.x, mPosTo.y - rise);
    mPos = mPosTo;
}

void CDialogFade::StartOpening(float rate, const TColor& veil)
{
    // The start has the veil's own colour at zero alpha, so only the opacity changes during the
    // fade.
    StartOpening(rate, TColor(veil.mRed, veil.mGreen, veil.mBlue, 0.0f), veil);
}

void CDialogFade::StartOpening(float rate, const TColor& from, const TColor& to)
{
    mFade = 0.0f;
    mFadeRate = rate;
    mDimFrom = mDim = from;
    mDimTo = to;
}

void CDialogFade::StartFromBlack(float rate)
{
    StartOpening(rate, TColor(0.0f, 0.0f, 0.0f, 1.0f), TColor(0.0f, 0.0f, 0.0f, 0.0f));
}

void CDialogFade::OpenFromBlack(CWindow& screen, CFrameClock& clock)
{
    StartFromBlack(1.0f);
    clock.Start(InterfaceTime());
    screen.Open();
    screen.OnTimer();
    StartFrameTimer(screen);
}

bool CDialogFade::Advance(float step)
{
    return StepFade(mFade, mFadeRate, step);
}

void CDialogFade::Apply(TWindow* background)
{
    mDim = MixColour(mDimFrom, mDimTo, mFade);
    // The slide is linear in the fade: from 60 to 100, a fade of 0.25 gives 70. Closing runs the
    // same path backwards as the fade falls.
    mPos = TVec2(mPosFrom.x + (mPosTo.x - mPosFrom.x) * mFade, mPosFrom.y + (mPosTo.y - mPosFrom.y) * mFade);
    // The casts drop the fraction for the window only; mPos keeps it.
    if (background)
        background->MoveTo(static_cast<int>(mPos.x), static_cast<int>(mPos.y));
}

} // namespace ui
