/*
 * Checks a millisecond clock that can be set and moved by hand or left to real time, and the first
 * values of a seeded random sequence.
 */
#include "port/system/runtimerand.h"
#include "port/system/systemtime.h"

#include <gtest/gtest.h>

TEST(SystemTime, ManualModeMovesOnlyWhenAdvanced)
{
    SetManualTime(0xFFFFFFF0u);
    EXPECT_TRUE(IsManualTime());
    EXPECT_EQ(GetSystemMilliseconds(), 0xFFFFFFF0u);
    AdvanceManualTime(0x20);
    // The count wraps like the 32-bit system timer.
    EXPECT_EQ(GetSystemMilliseconds(), 0x10u);
    UseRealTime();
    EXPECT_FALSE(IsManualTime());
    // In real time an advance must leave nothing behind: the 5 is not added to the 7 set next,
    // which would then read 12.
    AdvanceManualTime(5);
    SetManualTime(7);
    EXPECT_EQ(GetSystemMilliseconds(), 7u);
    UseRealTime();
}

TEST(SystemTime, RealTimeNeverRunsBackwards)
{
    UseRealTime();
    const uint32_t first = GetSystemMilliseconds();
    SleepMilliseconds(2);
    // The unsigned difference stays right even if the count wraps between the two readings.
    EXPECT_GE(static_cast<uint32_t>(GetSystemMilliseconds() - first), 2u);
}

TEST(RuntimeRand, MatchesTheOriginalRunTime)
{
    // Initial state 1, then a reseed to the same state repeats it.
    RuntimeSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int value : expected)
        EXPECT_EQ(RuntimeRand(), value);
    RuntimeSrand(1);
    EXPECT_EQ(RuntimeRand(), 41);
    RuntimeSrand(0);
    EXPECT_EQ(RuntimeRand(), 38);
    EXPECT_EQ(RuntimeRand(), 7719);
}
