// The level's hazards, checked second by second on the manual clock; every
// draw is compared with a second generator seeded alike.
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelburglar.h"
#include "game/engine/levelcommitable.h"
#include "game/engine/levelplague.h"
#include "game/engine/levelrain.h"
#include "game/engine/levelskunk.h"
#include "tests/game/engine/enginefixture.h"

namespace {

// Both generators start from this value; the expected draws hold for whichever seed is used, as
// long as it is the same for both.
constexpr uint32_t kSeed = 4711;

// The mirror has to repeat each draw a hazard is expected to make, with the same calls in the same
// order. A draw too many or too few shifts one sequence against the other, and the next comparison
// shows it.
class LevelHazardsTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        // Both seeds are set before the level starts and the mirror draws nothing meanwhile, so a
        // draw made by starting or resuming the level would already put the two out of step.
        Engine().GetRandom().Seed(kSeed);
        mMirror.Seed(kSeed);
        Engine().StartLevel();
        Engine().ResumeGame();
    }

    // Moves game time on to the whole second.
    static void AdvanceTo(int second)
    {
        // Game time is expected to stand on a whole second, or the cut-off fraction would make the
        // step overshoot. Asking for the current second again is allowed and advances by 0 ms.
        const int now = static_cast<int>(Engine().GetClock().GetGameTime());
        AdvanceManualTime((second - now) * 1000);
        Engine().Update();
        // Exact comparison works because whole seconds of this size are exact in a float.
        ASSERT_EQ(Engine().GetClock().GetGameTime(), static_cast<float>(second));
    }
    // The hazard under test is a separate object that is updated here by hand, after the clock has
    // moved. The changes are new for each step, so the flags returned belong to this second alone.
    template <typename Hazard>
    static uint32_t Step(Hazard& hazard, int second)
    {
        AdvanceTo(second);
        engine::CGameEngineChanges changes;
        hazard.Update(changes, Engine().GetClock());
        return changes.mFlags;
    }
    static core::CLevel& Data() { return *engine::CGameEngine::GetLevelData(); }
    // The generators have drawn alike.
    void ExpectInStep() { EXPECT_EQ(Engine().GetRandom().Next(), mMirror.Next()); }

    TRandom mMirror;
};

TEST_F(LevelHazardsTest, RainOfTenSecondsThenTheNextCheckAfterTheDelay)
{
    Data().mRain = {};
    Data().mRain.mProbability = 100;
    Data().mRain.mMinDuration = 10;
    Data().mRain.mMaxDuration = 10;
    Data().mRain.mMinDelay = 20;
    Data().mRain.mMaxOccurrences = 2;
    engine::CLevelRain rain;
    rain.Reset();
    // The first check waits for the minimum delay, counted from game time 0.
    EXPECT_EQ(rain.mNextTime, 20.0f);
    for (int second = 1; second <= 20; ++second)
        EXPECT_EQ(Step(rain, second), 0u) << second;
    // A check is due only once the time is past mNextTime: second 20 is not enough, 21 is.
    EXPECT_EQ(Step(rain, 21), engine::CGameEngineChanges::kRainBegan);
    EXPECT_LT(mMirror.RandomFloat(), 1.0f);
    // The range allows only 10, but the call is still made so that the mirror uses up whatever the
    // engine's own call does.
    EXPECT_EQ(mMirror.RandomRange(10, 10), 10);
    EXPECT_TRUE(rain.IsRaining());
    // The delay counts from the end of the rain: 21 + 10 + 20 = 51.
    EXPECT_EQ(rain.mNextTime, 51.0f);
    // Set to something other than 0 so that the stop can be seen clearing it.
    rain.mViewValue1 = 0.5f;
    for (int second = 22; second <= 30; ++second)
        EXPECT_EQ(Step(rain, second), 0u) << second;
    EXPECT_EQ(Step(rain, 31), engine::CGameEngineChanges::kRainStopped);
    EXPECT_FALSE(rain.IsRaining());
    EXPECT_EQ(rain.mViewValue1, 0.0f);
    for (int second = 32; second <= 51; ++second)
        EXPECT_EQ(Step(rain, second), 0u) << second;
    EXPECT_EQ(Step(rain, 52), engine::CGameEngineChanges::kRainBegan);
    mMirror.RandomFloat();
    mMirror.RandomRange(10, 10);
    // Seconds 53 to 61 are skipped; the rain that began at 52 ends with its ten seconds in a
    // single step.
    EXPECT_EQ(Step(rain, 62), engine::CGameEngineChanges::kRainStopped);
    // Both occurrences are used up: no more checks, no more draws.
    for (int second = 63; second <= 120; second += 7)
        EXPECT_EQ(Step(rain, second), 0u) << second;
    ExpectInStep();
}

TEST_F(LevelHazardsTest, ProbabilityHundredAlwaysAndZeroNeverBringsRain)
{
    for (const int probability : {100, 0}) {
        Data().mRain = {};
        Data().mRain.mProbability = probability;
        Data().mRain.mMinDuration = 1;
        Data().mRain.mMaxDuration = 3;
        Data().mRain.mMinDelay = 5;
        // At probability 100 a begin moves the next check on by at least 5 + 1 = 6 seconds, so 200
        // seconds cannot use up 100 occurrences and cut the test short.
        Data().mRain.mMaxOccurrences = 100;
        engine::CLevelRain rain;
        rain.Reset();
        const int start = static_cast<int>(Engine().GetClock().GetGameTime());
        int began = 0;
        int checks = 0;
        for (int second = start + 1; second <= start + 200; ++second) {
            // Both values are read before the step, since the step moves mNextTime and may start
            // the rain.
            const bool due = static_cast<float>(second) > rain.mNextTime;
            const bool raining = rain.IsRaining();
            if (Step(rain, second) & engine::CGameEngineChanges::kRainBegan)
                ++began;
            if (due) {
                ++checks;
                // A due check draws once, and a begin draws the duration.
                const float r = mMirror.RandomFloat();
                // The comparison is strict and a draw lies below 1, so 100 exceeds every r * 100
                // while 0 exceeds none, not even a draw of 0.
                EXPECT_EQ(rain.IsRaining() && !raining, probability > r * 100.0) << second;
                if (rain.IsRaining() && !raining) {
                    const int duration = mMirror.RandomRange(1, 3);
                    EXPECT_EQ(rain.mNextTime, static_cast<float>(second + 5 + duration));
                }
            }
        }
        // Makes sure that checks really took place; without it a rain that never came due would
        // pass with probability 0.
        EXPECT_GT(checks, 5) << probability;
        EXPECT_EQ(began, probability == 100 ? checks : 0) << probability;
        ExpectInStep();
    }
}

class SkunkTest : public LevelHazardsTest {
protected:
    void SetUp() override
    {
        LevelHazardsTest::SetUp();
        Data().mSkunk = {};
        Data().mSkunk.mProbability = 100;
        Data().mSkunk.mMinDelay = 3;
        Data().mSkunk.mMaxOccurrences = 5;
        Data().mSkunk.mMinAppeal = 5;
        Level().mAppeal = 10;
        // Reset comes after the data is filled in, because the first check time is taken from the
        // minimum delay, here 3.
        mSkunk.Reset();
    }
    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }

    engine::CLevelSkunk mSkunk;
};

TEST_F(SkunkTest, ArrivesOnlyWhileArmedAndEatsAppealUntilShooedTwice)
{
    // Second 4 is past the delay of 3, yet an unarmed skunk neither comes nor draws. The check
    // stays due, so arming it brings the skunk at second 5.
    EXPECT_EQ(Step(mSkunk, 4), 0u);
    ExpectInStep();
    mSkunk.mArmed = true;
    EXPECT_EQ(Step(mSkunk, 5), engine::CGameEngineChanges::kSkunkArrived);
    mMirror.RandomFloat();
    EXPECT_TRUE(mSkunk.IsPresent());
    for (int second = 6; second < 13; ++second)
        EXPECT_EQ(Step(mSkunk, second), 0u) << second;
    struct Loss {
        int mSecond;
        int mAppeal;
    };
    // The first loss comes 8 seconds after the arrival, 5 + 8 = 13, and further ones every 5
    // seconds. The second just before each loss is checked as well, to pin the moment down.
    for (const Loss loss : {Loss{13, 9}, Loss{18, 8}, Loss{23, 7}}) {
        engine::CGameEngineChanges changes;
        AdvanceTo(loss.mSecond - 1);
        mSkunk.Update(changes, Engine().GetClock());
        EXPECT_EQ(changes.mFlags, 0u) << loss.mSecond;
        AdvanceTo(loss.mSecond);
        mSkunk.Update(changes, Engine().GetClock());
        EXPECT_EQ(changes.mFlags, engine::CGameEngineChanges::kAppealLost) << loss.mSecond;
        EXPECT_EQ(changes.mAppealLost, 1);
        EXPECT_EQ(Level().mAppeal, loss.mAppeal);
        // One click is not enough: the skunk stays and eats again at 18 and 23, until the second
        // click below sends it off and clears the count.
        if (loss.mSecond == 13)
            mSkunk.Shoo();
    }
    EXPECT_TRUE(mSkunk.IsPresent());
    mSkunk.Shoo();
    EXPECT_FALSE(mSkunk.IsPresent());
    EXPECT_EQ(mSkunk.mClicks, 0);
    // The next check comes "min_delay" after the last present update.
    EXPECT_EQ(mSkunk.mNextTime, 26.0f);
    // The last present update was at 23, so the next check time is 23 + 3 = 26, and it takes
    // second 27 to be past it.
    EXPECT_EQ(Step(mSkunk, 26), 0u);
    EXPECT_EQ(Step(mSkunk, 27), engine::CGameEngineChanges::kSkunkArrived);
    mMirror.RandomFloat();
    ExpectInStep();
}

TEST_F(SkunkTest, LowAppealKeepsItAwayAndZeroAppealIsNotEaten)
{
    mSkunk.mArmed = true;
    Level().mAppeal = 4;
    for (int second = 1; second <= 30; ++second)
        EXPECT_EQ(Step(mSkunk, second), 0u) << second;
    // The appeal is below the minimum before anything is drawn.
    ExpectInStep();
    // An appeal equal to the minimum is enough.
    Level().mAppeal = 5;
    int arrival = 0;
    // The exact second depends on where the checks stand after the long wait, so the loop looks
    // for the arrival within a few seconds.
    for (int second = 31; second <= 35 && !arrival; ++second) {
        if (Step(mSkunk, second) == engine::CGameEngineChanges::kSkunkArrived)
            arrival = second;
    }
    ASSERT_NE(arrival, 0);
    mMirror.RandomFloat();
    Level().mAppeal = 0;
    // Nine seconds after the arrival the first loss would be due, but with no appeal left nothing
    // is reported and the value does not go below 0.
    EXPECT_EQ(Step(mSkunk, arrival + 9), 0u);
    EXPECT_EQ(Level().mAppeal, 0);
    ExpectInStep();
}

TEST_F(LevelHazardsTest, ThePlagueStrikesAHiredHealthyKindAndCountsEvenWithoutOne)
{
    Data().mPlague = {};
    Data().mPlague.mProbability = 100;
    Data().mPlague.mMinDelay = 4;
    Data().mPlague.mMaxOccurrences = 4;
    engine::CWorkerManager& workers = engine::CGameEngine::GetLevel()->mWorkers;
    // All kinds are cleared first so that only those set up below can be candidates.
    for (engine::CWorkerTypeResume& type : workers.mTypes) {
        type.mHiredCount = 0;
        type.mSick = false;
    }
    // Kinds 0 and 2 have workers; kind 3 has workers but is sick already.
    workers.mTypes[0].mHiredCount = 2;
    workers.mTypes[2].mHiredCount = 1;
    workers.mTypes[3].mHiredCount = 5;
    workers.mTypes[3].mSick = true;
    engine::CLevelPlague plague;
    plague.Reset();
    // This list follows the manager's state by hand and has to keep the kinds in ascending order,
    // as the draw picks by position.
    std::vector<int> candidates = {0, 2};
    for (int strike = 1; strike <= 3; ++strike) {
        Step(plague, static_cast<int>(plague.mNextTime) + 1);
        // The third strike finds both candidates sick already and still counts as an occurrence.
        EXPECT_EQ(plague.mOccurrences, strike);
        mMirror.RandomFloat();
        // With nobody left to strike, only the chance is drawn and no pick follows.
        if (candidates.empty())
            continue;
        // The draw is scaled to the number of candidates and cut to an index: with two of them,
        // below 0.5 picks kind 0 and from 0.5 on kind 2.
        const int sick = candidates[static_cast<size_t>(mMirror.RandomReal53() * candidates.size())];
        EXPECT_TRUE(workers.mTypes[sick].mSick) << strike;
        std::erase(candidates, sick);
    }
    ExpectInStep();
    // Stopped, it does nothing at all.
    plague.mStopped = true;
    Step(plague, static_cast<int>(plague.mNextTime) + 1);
    EXPECT_EQ(plague.mOccurrences, 3);
    ExpectInStep();
}

class BurglarTest : public LevelHazardsTest {
protected:
    void SetUp() override
    {
        LevelHazardsTest::SetUp();
        core::CCore& core = *engine::CGameEngine::GetCore();
        // The material list is replaced by four known ids, and the manager is reset afterwards so
        // that its slots follow the new list. SetStocks depends on this order, in which MT05 comes
        // before MT03.
        core.mMaterials.Clear();
        for (const char* id : {"MT01", "MT02", "MT05", "MT03"})
            core.mMaterials.TakeSlot()->mId = core::MakeId(id);
        Materials().Reset();
        Materials().SetEnabled(true);
        Data().mBurglar = {};
        Data().mBurglar.mProbability = 100;
        Data().mBurglar.mMinDelay = 2;
        Data().mBurglar.mMaxOccurrences = 10;
        Data().mBurglar.mMinUnits = 1;
        Data().mBurglar.mMaxUnits = 3;
        mBurglar.Reset();
    }
    static engine::CMaterialManager& Materials() { return engine::CGameEngine::GetLevel()->mMaterials; }
    void SetStocks(int mt01, int mt02, int mt05, int mt03)
    {
        const int stocks[] = {mt01, mt02, mt05, mt03};
        for (int slot = 0; slot < 4; ++slot)
            Materials().mMaterials[slot].mStock = stocks[slot];
    }
    // Steps to the next due check.
    uint32_t NextCheck()
    {
        // The smallest whole second that is past mNextTime. If the last check left mNextTime
        // alone, this is the same second again and the clock does not move.
        mSecond = static_cast<int>(mBurglar.mNextTime) + 1;
        return Step(mBurglar, mSecond);
    }

    engine::CLevelBurglar mBurglar;
    int mSecond = 0;
};

TEST_F(BurglarTest, StealsAmongStockedMaterialsButNeverMt05)
{
    // MT01 is out because it has no stock and MT05 in spite of its 9 units, which leaves two
    // candidates in slot order.
    SetStocks(0, 4, 9, 6);
    const uint32_t candidates[] = {core::MakeId("MT02"), core::MakeId("MT03")};
    for (int theft = 1; theft <= 3; ++theft) {
        // The changes are kept here, unlike in Step, because the pending theft they carry is
        // examined below.
        engine::CGameEngineChanges changes;
        mSecond = static_cast<int>(mBurglar.mNextTime) + 1;
        AdvanceTo(mSecond);
        mBurglar.Update(changes, Engine().GetClock());
        ASSERT_EQ(changes.mFlags, engine::CGameEngineChanges::kTheft);
        ASSERT_EQ(changes.mNewCommitables.size(), 1u);
        const engine::CLevelCommitable& stolen = *changes.mNewCommitables[0];
        // The draws must be repeated in this order: the chance, the number of units, then the
        // material. Swapping the checks below would compare the wrong numbers.
        mMirror.RandomFloat();
        EXPECT_EQ(stolen.mType, engine::CLevelCommitable::kMaterialTaken);
        EXPECT_EQ(stolen.mValue, mMirror.RandomRange(1, 3));
        EXPECT_EQ(stolen.mMaterial, candidates[static_cast<size_t>(mMirror.RandomReal53() * 2)]);
        EXPECT_EQ(mBurglar.mThefts, theft);
    }
    // The stock drops only when the theft is applied.
    EXPECT_EQ(Materials().mMaterials[1].mStock, 4);
    ExpectInStep();
}

TEST_F(BurglarTest, NothingToStealGuardedOrDisabledCountsNoTheft)
{
    // With only MT05 in stock the chance is drawn, but neither units nor a material.
    SetStocks(0, 0, 7, 0);
    EXPECT_EQ(NextCheck(), 0u);
    mMirror.RandomFloat();
    EXPECT_EQ(mBurglar.mThefts, 0);
    ExpectInStep();

    SetStocks(3, 0, 0, 0);
    // A guard stops the check before any draw and leaves mNextTime as it was, so the check remains
    // due and runs once the guard is gone.
    Materials().mGuard = true;
    const float due = mBurglar.mNextTime;
    EXPECT_EQ(NextCheck(), 0u);
    EXPECT_EQ(mBurglar.mNextTime, due);
    ExpectInStep();

    Materials().mGuard = false;
    // Unlike the guard, disabled materials let the chance be drawn; there is stock of MT01, yet no
    // theft follows.
    Materials().SetEnabled(false);
    EXPECT_EQ(NextCheck(), 0u);
    mMirror.RandomFloat();
    EXPECT_EQ(mBurglar.mThefts, 0);
    ExpectInStep();
}

TEST_F(BurglarTest, ProbabilityZeroStrikesOnlyOnADrawOfZero)
{
    Data().mBurglar.mProbability = 0;
    SetStocks(5, 5, 5, 5);
    for (int check = 0; check < 20; ++check) {
        EXPECT_EQ(NextCheck(), 0u);
        // The mirror confirms that none of these draws was exactly 0, the one value at which a
        // burglar could still strike with probability 0.
        EXPECT_GT(mMirror.RandomFloat(), 0.0f);
    }
    EXPECT_EQ(mBurglar.mThefts, 0);
}

} // namespace
