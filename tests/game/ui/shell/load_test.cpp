// The loading screen: one loading step per frame, the sand clock, the fades
// and the screen that follows.
#include "core/platform/prefsdb.h"
#include "game/engine/gameevent.h"
#include "game/ui/between/story.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/ui/betweenfixture.h"

#include <gtest/gtest.h>

namespace {

class LoadTest : public TBetweenTest { };

TEST_F(LoadTest, ANewLevelLoadsStepByStepAndOpensItsStoryOnce)
{
    ui::CLoad* load = Manager().OpenLoadScreen(1, false);
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(Visible(load));
    // The first step ran in the frame of the call: the game data are on
    // their way, not the level.
    EXPECT_FALSE(engine::GetGameEngine().IsLevelDataLoaded());
    const int frames = RunLoad();
    EXPECT_EQ(Load(), nullptr) << "still loading after " << frames << " frames";
    EXPECT_TRUE(AllLoaded());
    EXPECT_EQ(engine::GetGameEngine().GetLevelNumber(), 1);
    // The level's story came next.
    EXPECT_NE(Cached<ui::CStory>(Slot::Story), nullptr);
}

TEST_F(LoadTest, ASecondLoadInARunStartsWithTheLevelFile)
{
    Manager().OpenLoadScreen(1, false);
    RunLoad();
    ASSERT_TRUE(AllLoaded());

    ui::CLoad* load = Manager().OpenLoadScreen(2, false);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->GetLevelStep(), 1);
    RunLoad();
    EXPECT_EQ(engine::GetGameEngine().GetLevelNumber(), 2);
    EXPECT_EQ(engine::CGameEngine::GetLevelData()->mFileName, std::string("levels/level2.map"));
}

TEST_F(LoadTest, TheScreenLeavesOnlyFromTheSandClocksFirstFrame)
{
    constexpr unsigned kFrame = 17;
    ui::CLoad* load = Manager().OpenLoadScreen(1, false);
    // With these frames loading ends in the middle of a sand-clock turn.
    int frames = 0;
    while (!AllLoaded() && frames++ < 2000)
        Frames(1, kFrame, {Slot::Load});
    ASSERT_TRUE(AllLoaded());
    ASSERT_NE(load->GetSandClockFrame(), 0u) << frames;
    // The clock turns on to frame 0, and only then does the fade-out begin.
    while (load->GetFadeRate() > 0.0f && frames++ < 2000) {
        const uint32_t before = load->GetSandClockFrame();
        Frames(1, kFrame, {Slot::Load});
        if (load->GetFadeRate() < 0.0f)
            EXPECT_EQ(load->GetSandClockFrame(), 0u) << "left after frame " << before;
        else
            EXPECT_NE(load->GetSandClockFrame(), 0u);
    }
    EXPECT_EQ(load->GetSandClockFrame(), 0u);
    // One second of fade to black, with the clock standing still.
    Frames(1000 / kFrame - 1, kFrame, {Slot::Load});
    ASSERT_EQ(Load(), load);
    EXPECT_EQ(load->GetSandClockFrame(), 0u);
    RunLoad(kFrame);
    EXPECT_NE(Cached<ui::CStory>(Slot::Story), nullptr);
}

TEST_F(LoadTest, AResumedLevelGoesStraightToTheLevelScreen)
{
    Manager().OpenLoadScreen(3, false);
    RunLoad();
    ASSERT_TRUE(engine::GetGameEngine().SaveCheckpoint());
    Manager().OpenProgressMap(-1);

    ui::CLoad* load = Manager().OpenLoadScreen(-1, true);
    ASSERT_NE(load, nullptr);
    RunLoad();
    EXPECT_EQ(Load(), nullptr);
    EXPECT_EQ(Manager().GetCached(Slot::Story), nullptr);
    EXPECT_NE(Manager().GetLevel(), nullptr);
    EXPECT_EQ(engine::CGameEngine::GetLevelData()->mFileName, std::string("levels/level3.map"));
    // Asked for without a number, the level takes the checkpoint's.
    EXPECT_EQ(engine::GetGameEngine().GetLevelNumber(), 3);
}

// A checkpoint that names no level of the game, or whose records do not
// read back, is refused: the estate map comes back without Continue, the
// player is told so once, nothing fails to load, and the level is played
// from its start.
TEST_F(LoadTest, ARefusedCheckpointGoesBackToTheEstateMapWithTheLevelToPlayAfresh)
{
    const std::string name = "::/etc/passwd";
    const struct
    {
        const char* mLabel;
        const char* mKey;
        std::string mRecord;
    } cases[] = {
        {"names no level", "checkpoint_engine",
         std::string(1, static_cast<char>(name.size() + 1)) + std::string(3, '\0') + name + '\0'},
        {"damaged level record", "checkpoint_level", std::string(3, '\x7F')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mLabel);
        Manager().OpenLoadScreen(3, false);
        RunLoad();
        ASSERT_TRUE(engine::GetGameEngine().SaveCheckpoint());
        engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
        ASSERT_NE(profile, nullptr);
        profile->SetInt("checkpoint", 1);
        engine::CGameEngine::GetPrefsDB()->SetBinary(
            c.mKey, c.mRecord.data(), static_cast<int>(c.mRecord.size()), profile->GetRow(), true);
        Manager().OpenProgressMap(-1);
        const int failures = engine::GetGameEngine().GetLoadFailureCount();

        Manager().OpenLoadScreen(-1, true);
        Frames(40, 17, {Slot::Load});
        EXPECT_FALSE(ui::IsWindowVisible(Load()));
        EXPECT_EQ(Manager().GetLevel(), nullptr);
        ASSERT_NE(Map(), nullptr);
        EXPECT_TRUE(ui::IsWindowVisible(Map()));
        EXPECT_FALSE(ui::IsWindowVisible(Map()->FindChild("Button_Continue", -1)));
        auto* box = Cached<ui::CMessagebox>(Slot::Messagebox);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->IsVisible());
        EXPECT_EQ(box->GetMessage(),
                  box->LookupString("IDS_MESSAGEBOX_MESSAGE_CHECKPOINT_DROPPED"));
        box->CloseAndNotify();
        Frames(40, 17, {Slot::Load});
        EXPECT_FALSE(box->IsVisible());
        EXPECT_EQ(engine::GetGameEngine().GetLoadFailureCount(), failures);
        EXPECT_FALSE(engine::GetGameEngine().HasLoadFailed());
        EXPECT_EQ(profile->GetInt("checkpoint", -1), 0);

        Manager().OpenLoadScreen(3, false);
        RunLoad();
        EXPECT_EQ(engine::CGameEngine::GetLevelData()->mFileName, std::string("levels/level3.map"));
        EXPECT_EQ(engine::GetGameEngine().GetLoadFailureCount(), failures);
        EXPECT_FALSE(box->IsVisible());
    }
}

TEST_F(LoadTest, TheQuitConfirmationFreezesLoading)
{
    Manager().OpenProgressMap(-1);
    ui::CLoad* load = Manager().OpenLoadScreen(1, false);
    Frames(5, 17, {Slot::Load});
    const float fade = load->GetFade();
    const uint32_t frame = load->GetSandClockFrame();
    const bool dataLoaded = engine::CGameEngine::GetCore()->IsLoaded();

    TWindow* quit = Manager().GetCached(Slot::Quit);
    ASSERT_NE(quit, nullptr);
    ui::SetWindowVisible(quit, true);
    Frames(100, 17, {Slot::Load});
    EXPECT_EQ(load->GetFade(), fade);
    EXPECT_EQ(load->GetSandClockFrame(), frame);
    EXPECT_EQ(engine::CGameEngine::GetCore()->IsLoaded(), dataLoaded);
    EXPECT_FALSE(engine::GetGameEngine().IsLevelDataLoaded());

    ui::SetWindowVisible(quit, false);
    // The clock was read all along: loading goes on by one frame.
    Frames(1, 17, {Slot::Load});
    EXPECT_NEAR(load->GetFade(), fade + 0.017f, 0.001f);
    RunLoad();
    EXPECT_NE(Cached<ui::CStory>(Slot::Story), nullptr);
}

TEST_F(LoadTest, ALoadFailureStopsTheScreenWithoutOpeningTheLevel)
{
    ui::CLoad* load = Manager().OpenLoadScreen(99, false);
    ASSERT_NE(load, nullptr);
    Frames(300, 17, {Slot::Load});
    EXPECT_EQ(Load(), load);
    EXPECT_EQ(Manager().GetCached(Slot::Story), nullptr);
    EXPECT_EQ(Manager().GetLevel(), nullptr);
    EXPECT_EQ(mEvents.Count(tutorials::kEventStoryStarts), 0);
}

} // namespace
