// The screens between levels drawn from the shipped scripts and data: the
// loading screen, the estate map at three stages with the level popup, the
// reward screen and the finale, and a talk and a narrated picture of the
// story.
#include "tests/game/ui/betweenfixture.h"
#include "tests/support/goldenimage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BetweenImageTest : public TBetweenTest {
protected:
    void SetUp() override
    {
        TBetweenTest::SetUp();
        // Labels are looked up in the string table as the game does.
        mManager->SetScriptFlag(true);
    }

    void Expect(const char* golden)
    {
        mManager->Invalidate();
        Idle();
        ExpectGoldenImage(std::string("tests/game/ui/images/") + golden, ReadBackBuffer(800, 600), 800, 600, 3,
                          MQ_BUILD_DIR);
    }

    // The estate map with the popup of a part, once both have come in.
    void ExpectMap(int reached, const char* part, const char* golden)
    {
        Player().SetInt("reached", reached);
        Manager().OpenProgressMap(-1);
        Frames(15, 100, {Slot::MetaStructure, Slot::MedalAchieved});
        TWindow* window = Manager().GetCached(Slot::MetaStructure)->FindChild(part, -1);
        ASSERT_NE(window, nullptr) << part;
        const TRect rect = window->GetScreenRect();
        Mouse(8, (rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2);
        Frames(5, 100, {Slot::MetaStructure, Slot::MedalAchieved, Slot::MetaStructureLevelInfo});
        EXPECT_TRUE(ui::IsWindowVisible(Manager().GetCached(Slot::MetaStructureLevelInfo)));
        EXPECT_FALSE(Manager().IsFading());
        Expect(golden);
    }

    // Frames of the story player and its two vignette windows.
    void StoryFrames(int count)
    {
        for (int i = 0; i < count; ++i) {
            Frame(100);
            for (TWindow* window : {Find("StoryNps"), Find("StoryDlg"), Manager().GetCached(Slot::Story)}) {
                if (window)
                    window->OnTimer();
            }
        }
    }
};

TEST_F(BetweenImageTest, TheLoadingScreenTurnsItsSandClock)
{
    Manager().OpenLoadScreen(2, false);
    Frames(11, 100, {Slot::Load});
    ASSERT_TRUE(ui::IsWindowVisible(Load()));
    EXPECT_FALSE(Manager().IsFading());
    Expect("load.png");
}

TEST_F(BetweenImageTest, TheEstateMapWithTheLevelPopup)
{
    // Nothing built: the popup of the first part tells its level's message.
    ExpectMap(0, "ChateauShadow01", "metastructure_00.png");
    // Thirteen parts, some with their seal: the popup of a played level
    // tells its record.
    for (int level = 1; level <= 13; ++level)
        Finish(level, 1000 + 100 * level, level % 3 == 0);
    ExpectMap(13, "Chateau05", "metastructure_13.png");
    // Every part built: the popup over the last column.
    for (int level = 14; level <= 35; ++level)
        Finish(level, 1000 + 100 * level, level % 3 == 0);
    ExpectMap(35, "Chateau35", "metastructure_35.png");
}

TEST_F(BetweenImageTest, TheRewardScreenWithThreeSeals)
{
    for (int level = 1; level <= 3; ++level)
        Finish(level, 1000, true);
    Manager().OpenProgressMap(-1);
    Manager().OpenMetaReward(-1, false, false);
    Frames(15, 100, {Slot::MetaReward});
    EXPECT_FALSE(Manager().IsFading());
    Expect("metareward_3.png");
}

TEST_F(BetweenImageTest, TheFinaleWithItsCreditsBesideTheEndPicture)
{
    for (int level = 1; level <= 35; ++level)
        Finish(level, 1000, true);
    Manager().OpenProgressMap(-1);
    Manager().OpenMetaReward(-1, false, true);
    // Risen out of black, the credits show from their first line on beside
    // the chateau the player built.
    Frames(20, 100, {Slot::MetaReward});
    EXPECT_FALSE(Manager().IsFading());
    Expect("metareward_finale.png");
}

TEST_F(BetweenImageTest, TheStoryTalksAndNarrates)
{
    // The loading screen brings level 2 in and its talk begins.
    Manager().OpenLoadScreen(2, false);
    RunLoad(100);
    ASSERT_NE(Manager().GetCached(Slot::Story), nullptr);
    StoryFrames(20);
    ASSERT_TRUE(ui::IsWindowVisible(Find("StoryDlg")));
    Expect("story_dialogue.png");

    // After the level, the narrated look at the chateau.
    Manager().OpenStory(2, false, false, false);
    StoryFrames(20);
    ASSERT_TRUE(ui::IsWindowVisible(Find("StoryNps")));
    Expect("story_narrated.png");
}

} // namespace
