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

// Returns to the monotonic clock.
void UseRealTime();

bool IsManualTime();

// Suspends the calling thread; real time, whatever the mode.
void SleepMilliseconds(uint32_t milliseconds);
