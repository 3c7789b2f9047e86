// The game's two times.
#include "game/engine/gameclock.h"

#include "game/engine/serializablebuffer.h"

namespace engine {

// Turns the elapsed milliseconds of two timers into seconds on each Update, keeping a running
// offset so that game time can be scaled while interface time follows its timer directly.
void CGameClock::Reset()
{
    mGameTime = 0.0f;
    mInterfaceTime = 0.0f;
    mFrameDelta = 0.0f;
    mInterfaceFrameDelta = 0.0f;
    mGameTimer.Reset();
    mGameTimer.Start();
    mRealTimer.Reset();
    mRealTimer.Start();
    mScaleOffset = 0.0f;
    mTimeScale = 1.0f;
}

void CGameClock::Update()
{
    // Taking the offset off the game time gives back the timer's reading of the last frame. At
    // scale 2, a timer step from 10 to 11 seconds raises the offset from 0 to 1 and the game time
    // from 10 to 12; the next frame gets 12 - 1 = 11 again.
    const float rawPrevious = mGameTime - mScaleOffset;
    const float game = static_cast<float>(mGameTimer.GetElapsed()) / 1000.0f;
    const float real = static_cast<float>(mRealTimer.GetElapsed()) / 1000.0f;
    mInterfaceFrameDelta = real - mInterfaceTime;
    mInterfaceTime = real;
    const float rawDelta = game - rawPrevious;
    const float scaled = rawDelta * mTimeScale;
    // What scaling adds to or takes from the timer's seconds accumulates
    // here, so the game time stays continuous when the scale changes.
    mScaleOffset -= rawDelta - scaled;
    mGameTime = game + mScaleOffset;
    mFrameDelta = scaled;
}

bool CGameClock::Save(CSerializableBuffer& buffer)
{
    buffer.WriteFields(static_cast<int32_t>(mGameTimer.GetElapsed()), mGameTime, mFrameDelta, mScaleOffset, mTimeScale);
    return CommitRecord(buffer, "clock");
}

bool CGameClock::Load(CSerializableBuffer& buffer)
{
    int32_t elapsed = 0;
    if (!FetchRecord(buffer, "clock") || !buffer.ReadFields(elapsed, mGameTime, mFrameDelta, mScaleOffset, mTimeScale))
        return false;
    mGameTimer.SetElapsed(static_cast<unsigned>(elapsed));
    return true;
}

} // namespace engine
