// One rocket of a fireworks show, as the estate map and the level's building
// sites launch them.
#include "game/ui/level/fireworkrocket.h"

#include "core/graphics/animatedtexture.h"
#include "core/graphics/renderer.h"

namespace ui {

// Frame 0 in place of -1 is what lets Step and Draw work on the rocket again.
void TFireworkRocket::Launch()
{
    mX = mStartX;
    mY = mStartY;
    mBurstTime = 0.0f;
    mBurstFrame = 0;
}

void TFireworkRocket::Step(bool climbing, float delta, bool again, const TRect& area, int (*random)(int, int))
{
    if (mBurstFrame == -1)
        return;
    if (climbing) {
        mX += mClimbX * delta;
        mY += mClimbY * delta;
        return;
    }
    mBurstTime += delta;
    // The cast truncates: 0.20 seconds over 0.08 is 2.5, which shows frame 2.
    mBurstFrame = static_cast<int32_t>(mBurstTime / kBurstFrameTime);
    // With no burst animation the count is 0, so the first step after the climb already finishes
    // or restarts the burst.
    const int frames = mBurst ? mBurst->GetFrameCount() : 0;
    if (mBurstFrame < frames)
        return;
    if (!again) {
        mBurstFrame = -1;
        return;
    }
    mBurstTime = 0.0f;
    mBurstFrame = 0;
    mX = static_cast<float>(random(area.mLeft, area.mRight));
    mY = static_cast<float>(random(area.mTop, area.mBottom));
}

void TFireworkRocket::Draw(bool climbing, float scale, int blendMode) const
{
    if (mBurstFrame < 0)
        return;
    if (climbing) {
        if (mFirstStage)
            mFirstStage->DrawAt(mX, mY);
        return;
    }
    if (!mBurst || mBurstFrame >= mBurst->GetFrameCount())
        return;
    // Set before each draw, since the animation is held by shared pointer and another holder may
    // have left it on a different frame.
    mBurst->SetCurrentFrame(mBurstFrame);
    int x = 0;
    int y = 0;
    mBurst->GetFrameRegistration(mBurstFrame, x, y);
    const TRect extent = mBurst->GetBoundingExtent();
    TDrawParams params(TVec2(), 1.0f, scale, TDrawParams::kUsePivot);
    // The draw position stays at the origin, so the rocket's place is subtracted in the pivot:
    // registration 10, width 40 and mX 200 give 10 + 20 - 200 = -170.
    params.mPivot = TVec2(static_cast<float>(x) + static_cast<float>(extent.mRight - extent.mLeft) / 2.0f - mX,
                          static_cast<float>(y) + static_cast<float>(extent.mBottom - extent.mTop) / 2.0f - mY);
    params.mBlendMode = blendMode;
    mBurst->Draw(params);
}

} // namespace ui
