// When a presented frame has reached the screen, for a presenter that cannot
// wait for the vertical blank itself.
#include "port/display/flippacer.h"

void TFlipPacer::SetRefreshRate(int hertz)
{
    mRate = hertz > 0 ? hertz : kDefaultRate;
    mPending = false;
}

void TFlipPacer::Presented(uint32_t now)
{
    const uint32_t whole = static_cast<uint32_t>(1000 / mRate);
    const int fraction = 1000 % mRate;
    // A frame presented within a period of the last beat keeps the beat;
    // after a longer pause the beat starts again from this frame.
    const bool onBeat = mPending && static_cast<int32_t>(now - mDue) >= 0 && now - mDue < whole;
    if (!onBeat) {
        mDue = now;
        mDueFraction = 0;
    }
    mDue += whole;
    mDueFraction += fraction;
    if (mDueFraction >= mRate) {
        mDueFraction -= mRate;
        mDue += 1;
    }
    mPending = true;
}

uint32_t TFlipPacer::Wait(uint32_t now) const
{
    if (!mPending)
        return 0;
    // The beat falls within millisecond mDue when it has a fraction: the
    // flip has completed once that millisecond is over.
    const int32_t left = static_cast<int32_t>(mDue - now) + (mDueFraction > 0 ? 1 : 0);
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}
