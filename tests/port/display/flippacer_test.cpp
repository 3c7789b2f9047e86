// The flip of a presenter that cannot wait for the vertical blank completes
// at the display's refresh, on the display's beat.
#include "port/display/flippacer.h"

#include <gtest/gtest.h>

namespace {

TEST(FlipPacerTest, AFlipCompletesOnlyOnceTheRefreshPeriodHasPassed)
{
    struct TCase {
        int rate;
        uint32_t incompleteAt;
        uint32_t completeAt;
    };
    // Presented at 1000 ms; 60 Hz is 16.67 ms, 50 Hz 20 ms, 144 Hz 6.94 ms.
    const TCase cases[] = {{60, 1016, 1017}, {0, 1016, 1017}, {-5, 1016, 1017}, {50, 1019, 1020}, {144, 1006, 1007}};
    for (const TCase& c : cases) {
        TFlipPacer pacer;
        pacer.SetRefreshRate(c.rate);
        EXPECT_TRUE(pacer.IsComplete(1000)) << c.rate << " Hz: nothing presented yet";
        pacer.Presented(1000);
        EXPECT_FALSE(pacer.IsComplete(1000)) << c.rate;
        EXPECT_FALSE(pacer.IsComplete(c.incompleteAt)) << c.rate;
        EXPECT_EQ(pacer.Wait(c.incompleteAt), 1u) << c.rate;
        EXPECT_TRUE(pacer.IsComplete(c.completeAt)) << c.rate;
        EXPECT_EQ(pacer.Wait(c.completeAt + 100), 0u) << c.rate;
    }
}

// Frames presented as soon as each flip completes follow the display's
// rate exactly, though each waits a whole number of milliseconds.
TEST(FlipPacerTest, FramesPresentedOnTheBeatKeepTheDisplaysRate)
{
    for (int rate : {60, 75, 144}) {
        TFlipPacer pacer;
        pacer.SetRefreshRate(rate);
        uint32_t now = 5000;
        for (int frame = 0; frame < rate; ++frame) {
            pacer.Presented(now);
            now += pacer.Wait(now);
        }
        EXPECT_EQ(now, 6000u) << rate << " frames of " << rate << " Hz last a second";
    }
}

TEST(FlipPacerTest, AFramePresentedLateStartsTheBeatAgain)
{
    TFlipPacer pacer;
    pacer.SetRefreshRate(60);
    pacer.Presented(1000);
    // Half a second without a frame: the next one waits a whole period.
    pacer.Presented(1500);
    EXPECT_FALSE(pacer.IsComplete(1516));
    EXPECT_TRUE(pacer.IsComplete(1517));
    // The millisecond count wraps.
    pacer.Presented(0xFFFFFFF8u);
    EXPECT_FALSE(pacer.IsComplete(0xFFFFFFF8u + 16));
    EXPECT_TRUE(pacer.IsComplete(0xFFFFFFF8u + 17));
}

} // namespace
