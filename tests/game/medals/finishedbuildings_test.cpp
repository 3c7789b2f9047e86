// Medals for finished buildings: structures counted in "sbuilds", ornaments
// also in "obuilds", the chateau's medal, and wealth at the month's end.
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/observer.h"
#include "game/medals/medalsrules.h"
#include "tests/game/engine/mapfixture.h"
#include "tests/game/engine/structureholderfake.h"

#include <vector>

namespace {

class TMedalRecorder : public patterns::IObserver {
public:
    void Notify(const engine::CGameEngineChanges& changes) override
    {
        if (changes.mFlags & engine::CGameEngineChanges::kMedalAwarded)
            mReports.push_back(changes.mAwardedMedals);
    }
    std::vector<std::vector<int>> mReports;
};

class FinishedBuildingsTest : public TLevelMapTest {
protected:
    void SetUp() override
    {
        TLevelMapTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        SetConfig("cheatmode", "1");
        Engine().SetInstantCompletion(true);
        EnableStructure(DefineStructure("HOUS", 2, 1, 1, {{1.0f, {}}}));
        core::CStructure& statue = DefineStructure("STAT", 3, 1, 1, {{1.0f, {}}});
        statue.mCategory = 4;
        EnableStructure(statue);
        EnableStructure(DefineStructure("CHAT", 1, 1, 1, {{1.0f, {}}}));
        core::CMedals& medals = engine::CGameEngine::GetCore()->mMedals;
        // Pairs of medal number and threshold. The gaps let a test cross one threshold at a time:
        // a count of 10 reaches medal 3 but not medal 4 at 25, and 450 in money reaches medals 9
        // and 10 but not medal 11 at 900.
        const int parameters[][2] = {{3, 10}, {4, 25}, {5, 50}, {6, 1}, {7, 2}, {8, 3}, {9, 100}, {10, 400}, {11, 900}};
        for (const auto& [medal, parameter] : parameters)
            medals.mParameters[medal] = parameter;
        StartMap();
        Engine().GetMedals().RegisterRules(&mRules);
        Engine().Attach(&mRecorder);
    }
    // The engine is given the addresses of mRecorder and mRules, which die with the fixture, so
    // both are withdrawn before the base class tears down.
    void TearDown() override
    {
        Engine().Detach(&mRecorder);
        Engine().GetMedals().RegisterRules(nullptr);
        TLevelMapTest::TearDown();
    }
    static engine::CProfile& Profile() { return *Profiles().GetCurrentProfile(); }
    // A building of the type finished; its window posts the phase's end.
    engine::CLevelMapStructure* Finish(int32_t type, int x)
    {
        engine::CLevelMapStructure* structure = Build(type, x, 300);
        Frame();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. The null check keeps a failed Build from being dereferenced here.
        EXPECT_TRUE(structure && structure->IsComplete());
        TFakeStructureWindow window(structure);
        Engine().DispatchEvent(window.Event(tutorials::kEventStepFinished));
        return structure;
    }
    medals::CMedalsRules mRules;
    TMedalRecorder mRecorder;
};

TEST_F(FinishedBuildingsTest, TheTenthStructureEarnsMedal3AndAHeldMedalPassesToTheNext)
{
    // One short of medal 3's threshold of 10, so a single building crosses it.
    Profile().SetInt("sbuilds", 9);
    Finish(2, 100);
    EXPECT_EQ(Profile().GetInt("sbuilds", 0), 10);
    EXPECT_TRUE(Profile().HasMedal(3));
    EXPECT_EQ(mRules.mAwarded, std::vector<int>{3});
    mRules.mAwarded.clear();
    // Four more buildings bring the count to 14, still below the 25 of medal 4, and medal 3 is
    // already held.
    for (int x = 200; x <= 500; x += 100)
        Finish(2, x);
    EXPECT_TRUE(mRules.mAwarded.empty());

    // Medal 3 held, the count past medal 4's parameter: medal 4 next.
    Profile().SetInt("sbuilds", 30);
    Profile().SetMedal(4, false);
    // The count becomes 31, which is past 25 but short of the 50 of medal 5, so medal 4 comes
    // alone.
    Finish(2, 600);
    EXPECT_EQ(mRules.mAwarded, std::vector<int>{4});
}

TEST_F(FinishedBuildingsTest, OrnamentsCountTwiceAndTwoMedalsOfAFrameArriveInOrder)
{
    Profile().SetInt("sbuilds", 9);
    // One statue raises both counters: "sbuilds" goes from 9 to 10 for medal 3, and "obuilds" from
    // 0 to 1 for medal 6.
    Finish(3, 100);
    EXPECT_EQ(Profile().GetInt("sbuilds", 0), 10);
    EXPECT_EQ(Profile().GetInt("obuilds", 0), 1);
    EXPECT_EQ(mRules.mAwarded, (std::vector<int>{3, 6}));
    // The engine reports both in one record, in award order.
    engine::CGameEngineChanges changes;
    // No frame has run since Finish dispatched its event, so both awards still wait in mAwarded.
    // Update moves them into the record and leaves the list empty.
    Engine().GetMedals().Update(changes);
    EXPECT_EQ(changes.mFlags, engine::CGameEngineChanges::kMedalAwarded);
    EXPECT_EQ(changes.mAwardedMedals, (std::vector<int>{3, 6}));
    EXPECT_TRUE(mRules.mAwarded.empty());
}

TEST_F(FinishedBuildingsTest, TheChateauEarnsItsMedalOnceAndUnfinishedBuildingsNothing)
{
    Finish(1, 100);
    EXPECT_EQ(mRules.mAwarded, std::vector<int>{15});
    mRules.mAwarded.clear();
    Finish(1, 300);
    EXPECT_TRUE(mRules.mAwarded.empty());

    // No frame follows this Build, so the structure is still unfinished when its event arrives.
    // The two events after it carry a window without a structure and no window at all. The final
    // count of 2 comes from the two chateaux alone.
    engine::CLevelMapStructure* started = Build(2, 500, 300);
    TFakeStructureWindow window(started);
    Engine().DispatchEvent(window.Event(tutorials::kEventStepFinished));
    TFakeStructureWindow empty(nullptr);
    Engine().DispatchEvent(empty.Event(tutorials::kEventStepFinished));
    Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventStepFinished, nullptr));
    EXPECT_EQ(Profile().GetInt("sbuilds", 0), 2);
}

TEST_F(FinishedBuildingsTest, WealthMedalsFollowTheMoneyWhenPaymentsOrLettersClose)
{
    struct Step {
        int mCode;
        int mMoney;
        std::vector<int> mAwarded;
    };
    // An event awards at most one wealth medal, even when the money covers two: 450 passes both
    // 100 and 400, yet medal 9 comes first and medal 10 waits for the next event. The third event
    // at 450 gives nothing, since medal 11 needs 900.
    const Step steps[] = {{tutorials::kEventBudgetChanged, 99, {}},
                          {tutorials::kEventBudgetChanged, 450, {9}},
                          {tutorials::kEventLetterClosed, 450, {10}},
                          {tutorials::kEventLetterClosed, 450, {}},
                          {tutorials::kEventBudgetChanged, 950, {11}}};
    for (const Step& step : steps) {
        Level().mBudget.mMoney = step.mMoney;
        mRules.mAwarded.clear();
        Engine().DispatchEvent(tutorials::CCustomEvent(step.mCode, nullptr));
        EXPECT_EQ(mRules.mAwarded, step.mAwarded) << step.mCode << " " << step.mMoney;
    }
}

} // namespace
