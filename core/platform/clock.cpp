// A pausable millisecond stopwatch over engine time.
#include "core/platform/clock.h"

#include "core/platform/application.h"
#include "port/system/systemtime.h"

// Before the application object exists, time comes straight from the system source.
unsigned GetEngineTime()
{
    const TApplication* application = TApplication::Instance();
    return application ? application->GetTimer() : GetSystemMilliseconds();
}

unsigned TClock::GetElapsed() const
{
    if (mPaused)
        return mFrozen;
    // SetElapsed(500) at engine time 1000, followed by a pause of 200, reads 500 + 1300 - 200 -
    // 1000 = 600 at time 1300.
    return mBase + GetEngineTime() - mPausedTotal - mStart;
}

unsigned TClock::SetElapsed(unsigned value)
{
    mStart = GetEngineTime();
    mBase = value;
    mFrozen = value;
    mPausedTotal = 0;
    return value;
}

unsigned TClock::Start()
{
    if (!mPaused)
        return 0;
    mPaused = false;
    if (!mStarted) {
        mStarted = true;
        return SetElapsed(0);
    }
    // mPaused is already false, so GetElapsed gives the running value. Frozen at 300 and resumed
    // 200 ms later it gives 500, and the 200 joins mPausedTotal.
    const unsigned pausedFor = GetElapsed() - mFrozen;
    mPausedTotal += pausedFor;
    return pausedFor;
}

bool TClock::Pause()
{
    if (mPaused)
        return true;
    mFrozen = GetElapsed();
    mPaused = true;
    return false;
}

void TClock::Reset()
{
    SetElapsed(0);
    mPaused = true;
}
