// The estate reward screen: what the seal count shows, the newly earned
// part with its sparkles, the finale and leaving for the estate map.
#include "core/platform/random.h"
#include "game/ui/between/metareward.h"
#include "game/ui/frontend/endcredits.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/betweenfixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Drives the reward screen through the window manager: OpenReward gives the player seals, opens
// the estate map and from there the reward screen, and RewardFrames moves the clock on in fixed
// steps. The tests then compare fades, credits and sparkle sites with values worked out from the
// elapsed time. Child goes through Reward() unchecked, so the screen has to be open before a child
// is looked up.
class MetaRewardTest : public TBetweenTest {
protected:
    // The player with the seals, then the reward screen opened from the
    // estate map.
    ui::CMetaReward* OpenReward(int seals, bool newlyEarned, bool finale, int level = -1)
    {
        for (int i = 1; i <= seals; ++i)
            Finish(i, 100, true);
        Manager().OpenProgressMap(-1);
        Manager().OpenMetaReward(level, newlyEarned, finale);
        return Reward();
    }

    ui::CMetaReward* Reward() { return Cached<ui::CMetaReward>(Slot::MetaReward); }
    TWindow* Child(const char* name) { return Reward()->FindChild(name, -1); }

    void RewardFrames(int count, unsigned milliseconds = 100)
    {
        Frames(count, milliseconds, {Slot::MetaReward});
    }
};

struct TSealCase {
    int mSeals;
    bool mSealShown;
};

TEST_F(MetaRewardTest, TheSealBadgeShowsUpToTenSeals)
{
    // Finish adds to the same player and nothing here takes seals away, so the counts must rise
    // from case to case: after 11 seals a case of 10 would still hold 11.
    for (const TSealCase& c : {TSealCase{0, true}, TSealCase{10, true}, TSealCase{11, false}}) {
        SCOPED_TRACE(c.mSeals);
        Manager().OpenMainMenu();
        ui::CMetaReward* reward = OpenReward(c.mSeals, false, false);
        ASSERT_NE(reward, nullptr);
        EXPECT_TRUE(Visible(reward));
        EXPECT_EQ(Visible(Child("Bitmap_RoyalSeal")), c.mSealShown);
        EXPECT_EQ(Visible(Child("Text_RoyalSeal")), c.mSealShown);
        EXPECT_TRUE(Visible(Child("Text_Message")));
        EXPECT_TRUE(Visible(Child("Bitmap_Preview")));
        EXPECT_FALSE(Visible(Child("Bitmap_Fin")));
        EXPECT_EQ(reward->GetSiteCount(), 0);
    }
}

TEST_F(MetaRewardTest, TheFinaleShowsTheEndPictureAndScrollsItsCredits)
{
    // Three seals would show the badge on the plain screen, so its absence below comes from the
    // finale.
    ui::CMetaReward* reward = OpenReward(3, false, true, 35);
    EXPECT_TRUE(Visible(Child("Bitmap_Fin")));
    for (const char* hidden : {"Bitmap_RoyalSeal", "Text_RoyalSeal", "Bitmap_Preview", "Text_Message"})
        EXPECT_FALSE(Visible(Child(hidden))) << hidden;
    RewardFrames(10);
    // Ten frames of 100 ms make one second, in which the credits climb 20 pixels.
    EXPECT_NEAR(reward->GetCreditsY(), 600.0f - 20.0f, 0.01f);
    EXPECT_EQ(Child("Text_Credits")->GetRect().mTop, static_cast<int>(reward->GetCreditsY()));
    // From 600 the credits pass -1880 after 124 seconds and start again.
    RewardFrames(1225);
    // 1235 frames are 123.5 s, so y is 600 - 2470 = -1870; ten more pass the wrap at 124 s and
    // leave y near 590.
    EXPECT_LT(reward->GetCreditsY(), -1860.0f);
    RewardFrames(10);
    EXPECT_GT(reward->GetCreditsY(), 580.0f);

    // Leaving the finale: the end credits, then the estate map at the end.
    Mouse(5, 400, 300);
    RewardFrames(11);
    EXPECT_FALSE(Visible(reward));
    auto* credits = ui::WindowCast<ui::CEndCredits>(Manager().FindWindowByName("EndCredits"));
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(Visible(credits));
    for (int i = 0; i < 12; ++i) {
        Frame(100);
        credits->OnTimer();
    }
    Mouse(5, 400, 300);
    // The name is looked up before each frame, so that the timer isn't called through a pointer to
    // credits that have gone.
    for (int i = 0; i < 12 && Manager().FindWindowByName("EndCredits"); ++i) {
        Frame(100);
        credits->OnTimer();
    }
    EXPECT_NE(Manager().GetCached(Slot::MetaStructure), nullptr);
}

TEST_F(MetaRewardTest, ANewlyEarnedSealFadesTheNextPartInAndSparklesWhereItChanged)
{
    // Both generators must be seeded before the screen opens, as the sites draw their numbers
    // then. The expected draws below have to keep the same order: jitter x, jitter y, delay, one
    // site after the other.
    engine::GetGameEngine().GetRandom().Seed(1234);
    TRandom expected;
    expected.Seed(1234);
    TSoundRecorder sounds;
    ui::CMetaReward* reward = OpenReward(3, true, false);
    ASSERT_EQ(reward->GetSiteCount(), 2);
    const float places[][2] = {{180, 280}, {335, 280}};
    for (int i = 0; i < 2; ++i) {
        const ui::CMetaReward::TEffectSite& site = reward->GetSite(i);
        EXPECT_EQ(site.mX, places[i][0]);
        EXPECT_EQ(site.mY, places[i][1]);
        // The jitter is a whole number from -15 to 15; a draw of 0.5 gives floor(15.5) - 15 = 0.
        EXPECT_EQ(site.mJitterX, std::floor(static_cast<float>(expected.RandomReal53() * 31.0)) - 15.0f);
        EXPECT_EQ(site.mJitterY, std::floor(static_cast<float>(expected.RandomReal53() * 31.0)) - 15.0f);
        EXPECT_NEAR(site.mDelay, 1.0f + 0.7f * static_cast<float>(expected.Next() * 0x1p-32), 1e-5f);
    }
    // The next part waits 2.3 s, then fades in at 0.7 per second.
    RewardFrames(23);
    EXPECT_EQ(reward->GetNextPartAlpha(), 0.0f);
    RewardFrames(10);
    EXPECT_EQ(sounds.Count("play MTRP"), 1);
    EXPECT_NEAR(reward->GetNextPartAlpha(), 0.7f, 0.02f);
    // The sparkles stop once 3.5 s have passed and their runs end.
    RewardFrames(40);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(reward->GetSite(i).mFinished) << i;
    EXPECT_EQ(sounds.Count("play MTRP"), 1);
}

TEST_F(MetaRewardTest, AClickBeforeTheFadeInEndsDoesNothing)
{
    ui::CMetaReward* reward = OpenReward(1, false, false);
    RewardFrames(5);
    Mouse(5, 400, 300);
    EXPECT_GT(reward->GetFadeRate(), 0.0f);
    RewardFrames(6);
    EXPECT_EQ(reward->GetFade(), 1.0f);
    Mouse(5, 400, 300);
    EXPECT_LT(reward->GetFadeRate(), 0.0f);
    RewardFrames(3);
    const float fade = reward->GetFade();
    Mouse(5, 400, 300);
    // No frame runs between the two readings, so a difference could come from the second click
    // alone.
    EXPECT_EQ(reward->GetFade(), fade);
    RewardFrames(10);
    // Back on the same estate map it came from.
    EXPECT_FALSE(Visible(reward));
    EXPECT_TRUE(Visible(Manager().GetCached(Slot::MetaStructure)));
}

TEST_F(MetaRewardTest, TheQuitConfirmationHoldsTheScreen)
{
    ui::CMetaReward* reward = OpenReward(1, false, false);
    RewardFrames(3);
    const float fade = reward->GetFade();
    ui::SetWindowVisible(Manager().GetCached(Slot::Quit), true);
    // Two seconds are ample for a fade-in that is otherwise done within 1.1 s, so an unchanged
    // value shows that it is held.
    RewardFrames(20);
    EXPECT_EQ(reward->GetFade(), fade);
}

} // namespace
