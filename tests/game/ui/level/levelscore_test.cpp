// The score of a won level: what counts, the labels, the profile's record,
// and the counting steps that reveal it.
#include "game/engine/gameevent.h"
#include "game/engine/levelscore.h"
#include "tests/game/ui/levelflowfixture.h"

namespace {

// Drives the level flow window over a loaded level and reads back its texts, the reported events
// and the profile. A test opens the flow, puts buildings, elapsed months and appeal straight into
// the level, then either wins it or calls the result and counting methods itself. The score is 7
// points for a house the player built, 10 for a second left and 3 for a point of appeal. The flow
// must be open first, and the level's values must be set before the call that reads them.
class LevelScoreTest : public TLevelFlowTest {
protected:
    void SetUp() override
    {
        // A fatal assertion in the base leaves only the base's own SetUp, so the check that
        // follows keeps a half-built fixture from being used.
        TLevelFlowTest::SetUp();
        if (HasFatalFailure())
            return;
        // One house stands from the level file: complete, not the player's.
        PlaceStructure(*mHouse, 1200, 900, true);
    }

    // Won with the appeal: the result stored as the level view reports it.
    void Win(int32_t appeal)
    {
        // Set before the win is reported, because the seal, the event and the stored record all
        // follow from the appeal at that moment.
        Level().mAppeal = appeal;
        mFlow->OnLevelWon();
    }
};

} // namespace

TEST_F(LevelScoreTest, OnlyCompleteBuildingsOfThePlayerCountAndTheLabelsPutTheMultiplierFirst)
{
    OpenFlow();
    BuildHouse(200, 450);
    engine::CLevelMapStructure* unfinished = Prepare(5);
    // Placed but not built, so it adds nothing to the 7 points of the finished house.
    ASSERT_EQ(Level().TryPlaceStructure(unfinished, TPoint{600, 450}), engine::CLevel::kDone);
    // Half of an 84-second month remains: 42 seconds.
    Level().mBudget.mMonthDuration = 84;
    SetElapsedMonths(5.5f);
    Level().mAppeal = 5;
    const engine::CLevelScore score = engine::CLevelScore::Of(Level());
    EXPECT_EQ(score.mStructures, 7);
    EXPECT_EQ(score.mUnits, 42);
    // The time played is 5.5 months of 84 seconds, 462.
    EXPECT_EQ(score.mPlayedSeconds, 462);

    // With false the final values are written at once: 7 + 420 + 15 = 442.
    mFlow->ShowResults(false);
    EXPECT_EQ(Text("Text_Structures_Value"), "7");
    EXPECT_EQ(Text("Text_Time"), "Time 10 x 42");
    EXPECT_EQ(Text("Text_Time_Value"), "420");
    EXPECT_EQ(Text("Text_Appeal"), "Appeal 3 x 5");
    EXPECT_EQ(Text("Text_Appeal_Value"), "15");
    EXPECT_EQ(Text("Text_Total_Value"), "442");

    // With true the values start from zero, ready for the counting steps to raise them.
    mFlow->ShowResults(true);
    for (const char* name : {"Text_Structures_Value", "Text_Time_Value", "Text_Appeal_Value", "Text_Total_Value"})
        EXPECT_EQ(Text(name), "0") << name;
}

TEST_F(LevelScoreTest, TheSealNeedsAnAppealOfAtLeastTheThresholdAndIsNewOnlyOnce)
{
    struct Case {
        const char* what;
        int32_t appeal;
        bool sealedBefore;
        int event;
        bool newlyEarned;
        bool quality;
    };
    const Case cases[] = {
        {"one short", 19, false, tutorials::kEventResultWithoutSeal, false, false},
        {"exactly the threshold", 20, false, tutorials::kEventResultWithSeal, true, true},
        {"earned before", 25, true, tutorials::kEventResultWithSeal, false, true},
        {"earned before, missed now", 3, true, tutorials::kEventResultWithoutSeal, false, true},
    };
    OpenFlow();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    const int level = Engine().GetLevelNumber();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one profile, so a seal stored by the case before has to be wiped, or the
        // next one could not be newly earned.
        profile->SetInt(TString::Format("level%.2d_quality", level), 0);
        if (c.sealedBefore)
            profile->SaveLevelRecord(level, 1, 100, true);
        // The event counts add up over wins, so they start afresh for each case.
        mEvents.mCodes.clear();
        Win(c.appeal);
        EXPECT_EQ(mEvents.Count(c.event), 1);
        EXPECT_EQ(mEvents.Count(c.event == tutorials::kEventResultWithoutSeal
                                    ? tutorials::kEventResultWithSeal
                                    : tutorials::kEventResultWithoutSeal),
                  0);
        EXPECT_EQ(mFlow->IsSealNewlyEarned(), c.newlyEarned);
        EXPECT_EQ(mFlow->GetOpenChateauPart(), c.newlyEarned);
        int score = 0;
        int time = 0;
        bool quality = false;
        profile->GetLevelRecord(level, score, time, quality);
        // A stored seal outlives a worse win: in the last case appeal 3 misses the threshold, yet
        // the record keeps it.
        EXPECT_EQ(quality, c.quality);
        // The picture follows this win's appeal alone, not the record.
        EXPECT_EQ(Shown("Bitmap_RoyalSeal"), c.appeal >= 20);
    }
}

TEST_F(LevelScoreTest, TheRecordKeepsTheBestAndReachedIsNeverLowered)
{
    OpenFlow();
    engine::CProfile* profile = CreateProfile();
    ASSERT_NE(profile, nullptr);
    const int level = Engine().GetLevelNumber();
    profile->SetInt("reached", level + 3);
    SetElapsedMonths(5.5f);
    Win(4);
    int score = 0;
    int time = 0;
    bool quality = false;
    profile->GetLevelRecord(level, score, time, quality);
    // No building of the player's stands, so the score is 300 for the 30 seconds left plus 12 for
    // the appeal.
    EXPECT_EQ(score, 10 * 30 + 3 * 4);
    EXPECT_EQ(time, 330);
    EXPECT_EQ(profile->GetInt("reached", 0), level + 3);
    EXPECT_EQ(profile->GetInt("gamecompleted", 0), 0);

    // Put below this level by hand, to show that a win raises it to the level just won.
    profile->SetInt("reached", level - 1);
    Win(4);
    EXPECT_EQ(profile->GetInt("reached", 0), level);
}

TEST_F(LevelScoreTest, WithoutAProfileNothingIsRecordedButTheTextsAreSet)
{
    OpenFlow();
    ASSERT_EQ(Engine().GetProfiles().GetCurrentProfile(), nullptr);
    SetElapsedMonths(5.5f);
    Win(25);
    EXPECT_FALSE(mFlow->IsSealNewlyEarned());
    EXPECT_EQ(mEvents.Count(tutorials::kEventResultWithSeal), 1);
    EXPECT_EQ(Text("Text_Time"), "Time 10 x 30");
    // The labels already hold the final counts, but the total waits at 0 for the counting steps.
    EXPECT_EQ(Text("Text_Total_Value"), "0");
    EXPECT_EQ(Engine().GetProfiles().GetProfileCount(), 0);
}

TEST_F(LevelScoreTest, CountingRevealsEachItemAndEndsWithTheTotal)
{
    OpenFlow();
    engine::CLevelMapStructure* first = BuildHouse(200, 450);
    engine::CLevelMapStructure* second = BuildHouse(600, 450);
    // Two seconds left: half of a four-second month.
    Level().mBudget.mMonthDuration = 4;
    SetElapsedMonths(5.5f);
    const int32_t appealA = first->GetAppeal();
    const int32_t appealB = second->GetAppeal();
    // Both buildings must bring appeal, or their steps would not change the value shown.
    ASSERT_GE(appealA, 1);
    ASSERT_GE(appealB, 1);
    Level().mAppeal = appealA + appealB;

    // A step returns false while it reveals an item; the call that finds none left returns true
    // and leaves the text as it was. Two houses therefore take three calls.
    EXPECT_FALSE(mFlow->CountNextStructure());
    EXPECT_EQ(Text("Text_Structures_Value"), "7");
    EXPECT_FALSE(mFlow->CountNextStructure());
    EXPECT_EQ(Text("Text_Structures_Value"), "14");
    EXPECT_TRUE(mFlow->CountNextStructure());
    EXPECT_EQ(Text("Text_Structures_Value"), "14");

    EXPECT_FALSE(mFlow->CountNextTimeUnit());
    EXPECT_EQ(Text("Text_Time_Value"), "10");
    EXPECT_FALSE(mFlow->CountNextTimeUnit());
    EXPECT_TRUE(mFlow->CountNextTimeUnit());
    EXPECT_EQ(Text("Text_Time_Value"), "20");

    EXPECT_FALSE(mFlow->CountNextAppeal());
    EXPECT_EQ(Text("Text_Appeal_Value"), std::to_string(3 * appealA));
    EXPECT_FALSE(mFlow->CountNextAppeal());
    EXPECT_TRUE(mFlow->CountNextAppeal());

    // The total is rebuilt from its own counters: structures, time, then
    // the buildings' appeal.
    mFlow->Show();
    std::vector<std::string> totals;
    // The limit of 20 turns a count that never completes into a failed comparison instead of a
    // hang. The completing call adds no entry, so six remain: two houses, two seconds, two
    // appeals.
    for (int i = 0; i < 20 && !mFlow->CountNextTotal(); ++i)
        totals.push_back(Text("Text_Total_Value"));
    const int32_t base = 14 + 20;
    const std::vector<std::string> expected{"7", "14", "24", "34", std::to_string(base + 3 * appealA),
                                            std::to_string(base + 3 * (appealA + appealB))};
    EXPECT_EQ(totals, expected);
    EXPECT_EQ(Text("Text_Total_Value"), std::to_string(base + 3 * (appealA + appealB)));
}

TEST_F(LevelScoreTest, TheAppealCountEndsOnTheBonusTheStoredScoreHolds)
{
    OpenFlow();
    engine::CLevelMapStructure* first = BuildHouse(200, 450);
    BuildHouse(600, 450);
    SetElapsedMonths(6.0f);
    // The skunk took four points from the level after both were built.
    const int32_t appeal = 2 * first->GetAppeal() - 4;
    Level().mAppeal = appeal;
    mFlow->ShowResults(true);
    std::vector<std::string> shown;
    while (!mFlow->CountNextAppeal())
        shown.push_back(Text("Text_Appeal_Value"));
    // The last building's step lands on the level's appeal, not on the buildings' sum. With 5 from
    // each house the level holds 6, so the steps show 15 and then 18, not 30.
    EXPECT_EQ(shown, (std::vector<std::string>{std::to_string(3 * first->GetAppeal()), std::to_string(3 * appeal)}));
    EXPECT_EQ(Text("Text_Appeal_Value"), std::to_string(3 * appeal));

    mFlow->Show();
    while (!mFlow->CountNextTotal()) {
    }
    // The counted total has to agree with the score computed directly from the level.
    EXPECT_EQ(Text("Text_Total_Value"), std::to_string(engine::CLevelScore::Of(Level()).GetTotal()));
}

TEST_F(LevelScoreTest, NothingToCountCompletesAtOnce)
{
    OpenFlow();
    // The sixth month is over, so no seconds are left to count.
    SetElapsedMonths(6.0f);
    Level().mAppeal = 0;
    mFlow->ShowResults(true);
    // The complete house from SetUp is not the player's, so even the first call finds nothing.
    EXPECT_TRUE(mFlow->CountNextStructure());
    EXPECT_EQ(Text("Text_Structures_Value"), "0");
    EXPECT_TRUE(mFlow->CountNextTimeUnit());
    EXPECT_EQ(Text("Text_Time_Value"), "0");
    EXPECT_TRUE(mFlow->CountNextAppeal());
    EXPECT_TRUE(mFlow->CountNextTotal());
    EXPECT_EQ(Text("Text_Total_Value"), "0");
    // With nothing left in any count, a single step is enough to finish them all.
    mFlow->CountAllStep();
    EXPECT_TRUE(mFlow->AreCountsDone());
}
