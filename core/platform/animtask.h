#pragma once
// A task with a due time and an optional period, measured on engine time or
// on a TClock: the base of timed work such as scripts and animations.
#include "core/platform/tasklist.h"

class TClock;

// How a timed task is armed, named where it is armed.
enum ETimerRepeat { kTimerOnce, kTimerRepeat };
// Where each next due time counts from: the previous due time keeps a steady
// beat; now leaves a full period after each run, however late it came.
enum ETimerStart { kTimerFromDueTime, kTimerFromNow };
// Whether a task that fell behind runs again at once for each missed period.
enum ETimerCatchUp { kTimerSkipMissed, kTimerCatchUp };

class TAnimTask : public TTask {
public:
    // Due at once, on the clock's time (engine time without one).
    explicit TAnimTask(TClock* clock = nullptr);

    // Draw passes: when set to run on draw. Other passes: when due.
    bool IsReady(int passKind) override;
    // Until the due time; never while unscheduled or while its clock is
    // paused.
    unsigned GetIdleWait() const override;
    // Advances the due time by the period (from now with kTimerFromNow) and
    // animates, repeatedly with catch-up while still behind. A stall of more
    // than a second restarts the schedule from now instead of catching up.
    bool Run() override;
    // The task's step; false when it is finished.
    virtual bool Animate() = 0;

    int GetTime() const;
    // Due after delay from now (kTimerFromNow, or when unscheduled) or from
    // the previous due time; repeating every delay with kTimerRepeat.
    int Schedule(int delay, ETimerRepeat repeat, ETimerStart start, ETimerCatchUp catchUp);
    // How far past its due time the task is; -1 when unscheduled.
    int GetLateness() const;
    void Stop();
    void SetRunsOnDraw(bool runsOnDraw) { mRunsOnDraw = runsOnDraw; }
    // Switches the time source, keeping the time left until the due time.
    void SetClock(TClock* clock);
    bool IsScheduled() const { return mDueTime != kUnscheduled; }

protected:
    static constexpr int kUnscheduled = -1;

    bool mRunsOnDraw = false;
    int mDueTime = kUnscheduled;
    int mPeriod = 0;
    bool mFromNow = false;
    bool mCatchUp = false;
    TClock* mClock = nullptr;
};
