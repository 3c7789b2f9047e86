// The millisecond time source under every clock of the program.
#include "port/system/systemtime.h"

#include <atomic>
#include <ctime>

namespace {

// Supplies milliseconds and local time, each from the system or from a value set by hand. The two
// manual modes are separate: SetManualTime does not touch the local time, and SetManualLocalTime
// does not touch the count, but UseRealTime ends both. The millisecond side is atomic and may be
// read from other threads.
std::atomic<bool> gManual{false};
std::atomic<uint32_t> gManualNow{0};
// Set and read on the main thread only.
bool gManualLocal = false;
TLocalTime gManualLocalTime;

uint32_t MonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The sum is made in 64 bits and then cut, so the result wraps cleanly and unsigned
    // differences stay right across the wrap.
    const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

} // namespace

uint32_t GetSystemMilliseconds()
{
    return gManual.load(std::memory_order_acquire) ? gManualNow.load(std::memory_order_acquire)
                                                   : MonotonicMilliseconds();
}

void SetManualTime(uint32_t milliseconds)
{
    // The count is stored before the flag, so a reader that sees manual mode also sees this count.
    gManualNow.store(milliseconds, std::memory_order_release);
    gManual.store(true, std::memory_order_release);
}

void AdvanceManualTime(uint32_t milliseconds)
{
    if (gManual.load(std::memory_order_acquire))
        gManualNow.fetch_add(milliseconds, std::memory_order_acq_rel);
}

void UseRealTime()
{
    gManual.store(false, std::memory_order_release);
    gManualLocal = false;
}

bool IsManualTime()
{
    return gManual.load(std::memory_order_acquire);
}

void SleepMilliseconds(uint32_t milliseconds)
{
    timespec delay{static_cast<time_t>(milliseconds / 1000u), static_cast<long>(milliseconds % 1000u) * 1000000L};
    // An interrupted nanosleep writes the remaining time back into delay, and the loop sleeps on
    // for just that.
    while (nanosleep(&delay, &delay) != 0) {
    }
}

TLocalTime GetLocalTime()
{
    if (gManualLocal)
        return gManualLocalTime;
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    TLocalTime result;
    result.mDay = local.tm_mday;
    result.mMonth = local.tm_mon + 1;
    result.mYear = local.tm_year + 1900;
    result.mHour = local.tm_hour;
    result.mMinute = local.tm_min;
    result.mSecond = local.tm_sec;
    return result;
}

void SetManualLocalTime(const TLocalTime& time)
{
    gManualLocalTime = time;
    gManualLocal = true;
}
