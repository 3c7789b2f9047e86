/*
 * Drives a pausable clock with a time source that moves only when told to, so each expected value
 * is exact. Start returns the length of the pause it ends, and Pause tells whether the clock was
 * already paused.
 */
#include "core/platform/clock.h"

#include "port/system/systemtime.h"

#include <gtest/gtest.h>

namespace {

class ClockTest : public ::testing::Test {
protected:
    // A start other than 0 shows that elapsed time is relative to the clock's own start.
    void SetUp() override { SetManualTime(5000); }
    void TearDown() override { UseRealTime(); }
};

TEST_F(ClockTest, StartsPausedAtZeroAndRunsFromTheFirstStart)
{
    TClock clock;
    EXPECT_TRUE(clock.IsPaused());
    AdvanceManualTime(70);
    EXPECT_EQ(clock.GetElapsed(), 0u);
    // The 70 that passed before the first start do not count as a pause.
    EXPECT_EQ(clock.Start(), 0u);
    EXPECT_FALSE(clock.IsPaused());
    AdvanceManualTime(120);
    EXPECT_EQ(clock.GetElapsed(), 120u);
    // Starting a running clock changes nothing.
    EXPECT_EQ(clock.Start(), 0u);
    EXPECT_EQ(clock.GetElapsed(), 120u);
}

TEST_F(ClockTest, TimeSpentPausedIsLeftOut)
{
    TClock clock;
    clock.Start();
    AdvanceManualTime(200);
    EXPECT_FALSE(clock.Pause());
    AdvanceManualTime(150);
    // A second pause keeps the frozen value.
    EXPECT_TRUE(clock.Pause());
    AdvanceManualTime(150);
    EXPECT_EQ(clock.GetElapsed(), 200u);
    // Both waits of 150 belong to one pause, since the second Pause did not restart it.
    EXPECT_EQ(clock.Start(), 300u);
    EXPECT_EQ(clock.GetElapsed(), 200u);
    AdvanceManualTime(50);
    EXPECT_EQ(clock.GetElapsed(), 250u);

    // Pauses add up.
    clock.Pause();
    AdvanceManualTime(40);
    EXPECT_EQ(clock.Start(), 40u);
    AdvanceManualTime(10);
    // 200 + 50 + 10, with the pauses of 300 and 40 left out.
    EXPECT_EQ(clock.GetElapsed(), 260u);
}

TEST_F(ClockTest, SetElapsedAndReset)
{
    TClock clock;
    clock.Start();
    AdvanceManualTime(30);
    EXPECT_EQ(clock.SetElapsed(1000), 1000u);
    AdvanceManualTime(25);
    EXPECT_EQ(clock.GetElapsed(), 1025u);

    clock.Reset();
    EXPECT_TRUE(clock.IsPaused());
    AdvanceManualTime(500);
    EXPECT_EQ(clock.GetElapsed(), 0u);
    // Resuming after a reset counts from 0, not from the first start.
    EXPECT_EQ(clock.Start(), 500u);
    AdvanceManualTime(5);
    EXPECT_EQ(clock.GetElapsed(), 5u);
}

TEST_F(ClockTest, SurvivesTheMillisecondCounterWrapping)
{
    SetManualTime(0xFFFFFF00u);
    TClock clock;
    clock.Start();
    // The counter wraps to 0x100, but the unsigned difference from 0xFFFFFF00 is still 0x200.
    AdvanceManualTime(0x200);
    EXPECT_EQ(clock.GetElapsed(), 0x200u);
}

} // namespace
