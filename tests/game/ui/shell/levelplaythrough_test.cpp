// Every shipped level played from the estate map to its win by a player who
// reads the screen: the objectives and their counts, the build menu's
// buttons and costs, the panels' counters, the sites' displays, the
// letters and the tutorials' panels. One test a level, so that they run
// side by side; each prints its line of the table of wins.
#include "game/engine/level.h"
#include "tests/game/ui/playthroughfixture.h"

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

class LevelPlayThroughTest : public TPlayThroughTest, public ::testing::WithParamInterface<int> {
protected:
    // The won level's results counted, the estate map reached with the
    // level's part built, and the level's line of the table printed.
    void FinishLevel(int level, TWin& win)
    {
        Then([&] { win = NoteWin(); });
        CountResults();
        Then([&] { win.mSeal = Shown("Bitmap_RoyalSeal") != nullptr; });
        ContinueAfterLevel(level);
        Then([&, level] {
            if (level < kLastLevel)
                ExpectPartBuilt(level);
            std::printf("%s\n", TableRow(level, win).c_str());
        });
    }
    static void ExpectWonInTime(const TWin& win)
    {
        EXPECT_TRUE(win.mWon);
        // Won before the level's last month began.
        EXPECT_LT(win.mMonth, win.mLastMonth);
    }
};

TEST_P(LevelPlayThroughTest, IsWonThroughTheScreen)
{
    const int level = GetParam();
    Pass(1500);
    ExperiencedPlayer(level - 1);
    StartLevel(TString::Format("ChateauShadow%.2d", level).CStr());
    PlayLevel();
    TWin win;
    FinishLevel(level, win);
    EXPECT_EQ(RunGame(), 0);
    ExpectWonInTime(win);
    ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPlayThroughTest, ::testing::Range(1, TPlayThroughTest::kLastLevel + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// The tutorials' levels and a level with burglars, left for the estate map
// three times and resumed there each time, are still won. The player leaves
// after so many of his rounds, or once a tutorial's panel asks for the
// words, whichever comes later.
struct TLeave {
    int mRounds;
    const char* mPanel;
};
struct TResumeCase {
    int mLevel;
    std::array<TLeave, 3> mLeaves;
};

constexpr TResumeCase kResumeCases[] = {
    {1, {{{8, nullptr}, {16, nullptr}, {24, nullptr}}}},
    {2, {{{15, nullptr}, {30, nullptr}, {45, nullptr}}}},
    {3, {{{20, nullptr}, {40, nullptr}, {60, nullptr}}}},
    {4, {{{8, nullptr}, {16, nullptr}, {0, "builders to the chateau"}}}},
    {12, {{{20, nullptr}, {40, nullptr}, {60, nullptr}}}},
};

using LevelResumeTest = LevelPlayThroughTest;

TEST_P(LevelResumeTest, IsWonAfterResumingAtThreePoints)
{
    const TResumeCase& resume = kResumeCases[static_cast<size_t>(GetParam())];
    const int level = resume.mLevel;
    Pass(1500);
    ExperiencedPlayer(level - 1);
    StartLevel(TString::Format("ChateauShadow%.2d", level).CStr());
    int resumed = 0;
    std::map<std::string, int> takenBefore;
    for (const TLeave& leave : resume.mLeaves) {
        PlayLevel([this, leave] {
            return mPlan.mRounds >= leave.mRounds && Quiet() &&
                   (!leave.mPanel || Contains(ShownText("Tutorial", "Text_Message"), leave.mPanel));
        });
        Then([&] {
            if (LevelWon())
                return Stop("the level was won before the player left it");
            takenBefore = mPlan.mTaken;
            ++resumed;
        });
        LeaveAndResume(level);
    }
    PlayLevel();
    TWin win;
    FinishLevel(level, win);
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(resumed, 3);
    ExpectWonInTime(win);
    if (level == 4) {
        // The resumed chateau takes the builders the tutorial sends it, by
        // click and by drag.
        for (const char* how : {"B Button_Chateau", "B Button_Chateau by drag"})
            EXPECT_GT(mPlan.mTaken[how], takenBefore[how]) << how;
    }
    ExpectCleanLog();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelResumeTest, ::testing::Range(0, static_cast<int>(std::size(kResumeCases))),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(kResumeCases[static_cast<size_t>(info.param)].mLevel);
                         });

} // namespace
