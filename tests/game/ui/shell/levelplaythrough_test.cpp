// Every shipped level played from the estate map to its win by a player who
// reads the screen: the objectives and their counts, the build menu's
// buttons and costs, the panels' counters, the sites' displays, the
// letters and the tutorials' panels. One test a level, so that they run
// side by side; each prints its line of the table of wins.
#include "game/engine/level.h"
#include "tests/game/ui/playthroughfixture.h"

#include <cstdio>
#include <map>

namespace {

// Levels the player does not win through the screen yet, with what stops
// him there.
const std::map<int, const char*> kBlocked = {
    {31, "the coins run out before the fourth of the decoratives"},
    {35, "the player fills the view with small ornaments before the appeal reaches 72"},
};

class LevelPlayThroughTest : public TPlayThroughTest, public ::testing::WithParamInterface<int> {
protected:
    // A player whose earlier levels are done, made at the main menu.
    void ExperiencedPlayer(int reached)
    {
        Until("the main menu", [] { return Shown("Button_Play") && Settled(); }, 60000);
        Then([reached] {
            engine::CProfiles& profiles = Engine().GetProfiles();
            ASSERT_TRUE(profiles.CreateProfile("Ann"));
            engine::CProfile& player = *profiles.GetCurrentProfile();
            for (int level = 1; level <= reached; ++level)
                player.SaveLevelRecord(level, 1000, 300, false);
            player.SetInt("reached", reached);
        });
        Click("Button_Play");
        Until("the estate map", OnEstateMap, 60000);
    }
};

TEST_P(LevelPlayThroughTest, IsWonThroughTheScreen)
{
    const int level = GetParam();
    if (const auto blocked = kBlocked.find(level); blocked != kBlocked.end())
        GTEST_SKIP() << blocked->second;
    Pass(1500);
    ExperiencedPlayer(level - 1);
    StartLevel(TString::Format("ChateauShadow%.2d", level).CStr());
    PlayLevel();
    TWin win;
    Then([&] { win = NoteWin(); });
    CountResults();
    Then([&] { win.mSeal = Shown("Bitmap_RoyalSeal") != nullptr; });
    ContinueAfterLevel(level);
    Then([&] {
        if (level < kLastLevel)
            ExpectPartBuilt(level);
        std::printf("%s\n", TableRow(level, win).c_str());
    });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_TRUE(win.mWon);
    // Won before the level's last month began.
    EXPECT_LT(win.mMonth, win.mLastMonth);
    ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayThroughTest, ::testing::Range(1, TPlayThroughTest::kLastLevel + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

} // namespace
