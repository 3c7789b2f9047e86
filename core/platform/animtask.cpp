// A task with a due time and an optional period, measured on engine time or on
// a TClock.
#include "core/platform/animtask.h"

#include "core/platform/clock.h"

namespace {

// Times wrap like the millisecond counter under them.
int Difference(int later, int earlier)
{
    // Unsigned subtraction wraps without overflow, so a deadline just past the wrap still compares
    // correctly while the two times are less than 2^31 ms apart.
    return static_cast<int>(static_cast<unsigned>(later) - static_cast<unsigned>(earlier));
}

int Sum(int time, int delay)
{
    return static_cast<int>(static_cast<unsigned>(time) + static_cast<unsigned>(delay));
}

constexpr int kLongestCatchUp = 1000;

} // namespace

TAnimTask::TAnimTask(TClock* clock)
    : mClock(clock)
{
    mDueTime = GetTime();
}

int TAnimTask::GetTime() const
{
    return static_cast<int>(mClock ? mClock->GetElapsed() : GetEngineTime());
}

bool TAnimTask::IsReady(int passKind)
{
    // Draw passes look only at this flag and ignore the due time.
    if (passKind == kDrawPass)
        return mRunsOnDraw;
    return IsScheduled() && Difference(GetTime(), mDueTime) >= 0;
}

unsigned TAnimTask::GetIdleWait() const
{
    // A paused clock won't reach the due time, so there is no wait worth reporting.
    if (!IsScheduled() || (mClock && mClock->IsPaused()))
        return kNeverReady;
    const int left = Difference(mDueTime, GetTime());
    return left > 0 ? static_cast<unsigned>(left) : 0;
}

bool TAnimTask::Run()
{
    const int now = GetTime();
    // A task over a second late drops its backlog and restarts from the present.
    if (Difference(now, mDueTime) > kLongestCatchUp)
        mDueTime = now;
    bool keep = false;
    do {
        // The due time moves before Animate runs, so a Schedule or Stop made inside it isn't
        // overwritten. With period 100, due 1000 and now 1030, the next is 1130 from now,
        // otherwise 1100.
        mDueTime = mFromNow ? Sum(now, mPeriod) : Sum(mDueTime, mPeriod);
        keep = Animate();
    } while (keep && mCatchUp && static_cast<unsigned>(mDueTime) < static_cast<unsigned>(now));
    return keep;
}

int TAnimTask::Schedule(int delay, ETimerRepeat repeat, ETimerStart start, ETimerCatchUp catchUp)
{
    mFromNow = start == kTimerFromNow;
    mCatchUp = catchUp == kTimerCatchUp;
    // Counting from the old due time keeps lateness from adding up.
    const int base = mFromNow || !IsScheduled() ? GetTime() : mDueTime;
    mDueTime = Sum(base, delay);
    mPeriod = repeat == kTimerRepeat ? delay : 0;
    return delay;
}

int TAnimTask::GetLateness() const
{
    return IsScheduled() ? Difference(GetTime(), mDueTime) : kUnscheduled;
}

void TAnimTask::Stop()
{
    mDueTime = kUnscheduled;
    mRunsOnDraw = false;
}

void TAnimTask::SetClock(TClock* clock)
{
    if (!IsScheduled()) {
        mClock = clock;
        return;
    }
    // Lateness must be read on the old clock before the switch. A task due in 200 ms has lateness
    // -200, so at 5000 on the new clock it becomes due at 5200.
    const int lateness = GetLateness();
    mClock = clock;
    mDueTime = Difference(GetTime(), lateness);
}
