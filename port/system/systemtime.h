#pragma once
// The millisecond time source under every clock of the program. It reads the
// monotonic clock, or, once a test switches it to manual mode, a count that
// only moves when the test advances it, so timed behaviour is repeatable.
#include <cstdint>

// Milliseconds of the monotonic clock truncated to 32 bits (wraps after
// about 49 days), or the manual count while manual mode is on.
uint32_t GetSystemMilliseconds();

// Switches to manual mode and sets the count.
void SetManualTime(uint32_t milliseconds);

// Moves the manual count forward; does nothing outside manual mode.
void AdvanceManualTime(uint32_t milliseconds);

// Returns to the monotonic clock and the real local time.
void UseRealTime();

bool IsManualTime();

// Suspends the calling thread; real time, whatever the mode.
void SleepMilliseconds(uint32_t milliseconds);

// A local date and time: day of month 1-31, month 1-12, four-digit year,
// hour 0-23, minute, second.
struct TLocalTime {
    int mDay = 1;
    int mMonth = 1;
    int mYear = 1970;
    int mHour = 0;
    int mMinute = 0;
    int mSecond = 0;
};

// The wall clock's local time, or the time a test set (until UseRealTime).
TLocalTime GetLocalTime();
void SetManualLocalTime(const TLocalTime& time);
