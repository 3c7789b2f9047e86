/*
 * Animates a dialog's veil and background from one fade value: Advance steps it, then Apply turns
 * it into a colour and a position.
 */
#include "game/ui/dialogfade.h"

#include "core/windows/window.h"
#include "game/ui/screencover.h"
#include "game/ui/window.h"

namespace ui {

void CDialogFade::SetSlide(const TWindow* background, float rise)
{
    if (!background)
        return;
    const TRect& rect = background->GetRect();
    mPosTo = TVec2(static_cast<float>(rect.mLeft), static_cast<float>(rect.mTop));
    mPosFrom = TVec2(mPosTo.x, mPosTo.y - rise);
    mPos = mPosTo;
}

void CDialogFade::StartOpening(float rate, const TColor& veil)
{
    mFade = 0.0f;
    mFadeRate = rate;
    // Same colour with zero alpha, so only the opacity changes during the fade.
    mDimFrom = TColor(veil.mRed, veil.mGreen, veil.mBlue, 0.0f);
    mDimTo = veil;
}

bool CDialogFade::Advance(float step)
{
    return StepFade(mFade, mFadeRate, step);
}

void CDialogFade::Apply(TWindow* background)
{
    mDim = MixColour(mDimFrom, mDimTo, mFade);
    // With the resting top at 100 and a rise of 20, the background starts at 80 and stands at 90
    // at half fade.
    mPos = TVec2(mPosFrom.x + (mPosTo.x - mPosFrom.x) * mFade, mPosFrom.y + (mPosTo.y - mPosFrom.y) * mFade);
    if (background)
        background->MoveTo(static_cast<int>(mPos.x), static_cast<int>(mPos.y));
}

} // namespace ui
