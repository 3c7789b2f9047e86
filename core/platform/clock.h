#pragma once
// A pausable millisecond stopwatch over engine time. Windows, animations and
// the game rules each keep their own, so pausing one leaves the others
// running.

// Engine milliseconds: the application's timer, or the time source itself
// before the application exists.
unsigned GetEngineTime();

class TClock {
public:
    TClock() = default;
    virtual ~TClock() = default;

    // The frozen value while paused, else the running value.
    unsigned GetElapsed() const;
    // Restarts the count from the value (kept as the frozen value while
    // paused); returns it.
    unsigned SetElapsed(unsigned value);
    // Resumes a paused clock, from 0 the first time and from the frozen value
    // afterwards; returns the milliseconds it was paused (0 when it was
    // running, and at the first start).
    unsigned Start();
    // Freezes the clock; true when it already was paused.
    bool Pause();
    // Back to 0, paused.
    void Reset();
    bool IsPaused() const { return mPaused; }

private:
    unsigned mStart = 0;
    unsigned mBase = 0;
    unsigned mFrozen = 0;
    unsigned mPausedTotal = 0;
    bool mPaused = true;
    bool mStarted = false;
};
