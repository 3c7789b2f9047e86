// The level's random money events on the manual clock; every draw is
// compared with a second generator seeded alike.
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelcommitable.h"
#include "tests/game/engine/enginefixture.h"

namespace {

constexpr uint32_t kSeed = 90210;

class EventManagerTest : public TEngineTest {
protected:
    // Seeding has to follow the base SetUp, which replaces the engine. From here on the mirror
    // gives the same numbers as long as both sides are drawn from in the same order.
    void SetUp() override
    {
        TEngineTest::SetUp();
        Engine().GetRandom().Seed(kSeed);
        mMirror.Seed(kSeed);
        Data().mEvents.Clear();
        Data().mMaxEvents = 10;
    }

    static core::CLevel& Data() { return *engine::CGameEngine::GetLevelData(); }
    static engine::CLevel& Level() { return *engine::CGameEngine::GetLevel(); }
    static engine::CEventManager& Events() { return Level().mEvents; }
    static core::CEvent& AddEvent(const char* type, int minDelay, int probability, int minCoins, int maxCoins)
    {
        core::CEvent* event = Data().mEvents.TakeSlot();
        *event = {};
        event->mType = core::MakeId(type);
        event->mMinDelay = minDelay;
        event->mProbability = probability;
        event->mMinCoins = minCoins;
        event->mMaxCoins = maxCoins;
        event->mMaxOccurrences = 10;
        return *event;
    }
    static void Start()
    {
        Level().Reset();
        Events().Reset();
        Engine().ResumeGame();
    }
    // Game time to the whole second, then one update of the events.
    static engine::CGameEngineChanges Step(int second)
    {
        // The argument is a point in game time, not a length, and must not lie behind the clock:
        // at 5, Step(7) moves 2000 ms.
        const int now = static_cast<int>(Engine().GetClock().GetGameTime());
        AdvanceManualTime((second - now) * 1000);
        // The pause comes after the time has moved, so those seconds still count, but the engine's
        // own frame runs paused. The events then get their update by hand, and the returned record
        // holds only what that update put in.
        Engine().PauseGame();
        Engine().Update();
        Engine().ResumeGame();
        engine::CGameEngineChanges changes;
        Events().Update(changes, Engine().GetClock());
        return changes;
    }
    // The amount a firing with those bounds moves, drawn from the mirror.
    int MirrorFiring(int minCoins, int maxCoins)
    {
        // The manager rolls for the probability before it draws the amount, so the roll is drawn
        // and dropped here; without it the amount would come from the wrong place in the sequence.
        mMirror.RandomFloat();
        return mMirror.RandomRange(minCoins, maxCoins);
    }
    // Takes one number from each side, so both stay level and a test can call it again later.
    void ExpectInStep() { EXPECT_EQ(Engine().GetRandom().Next(), mMirror.Next()); }

    TRandom mMirror;
};

TEST_F(EventManagerTest, OnlyTheLevelsMaximumOfEventsFires)
{
    Data().mMaxEvents = 1;
    AddEvent("CTCN", 5, 100, 100, 200);
    AddEvent("CTCN", 7, 100, 100, 200);
    Start();
    int fired = 0;
    for (int second = 1; second <= 60; ++second) {
        const engine::CGameEngineChanges changes = Step(second);
        if (changes.mFlags & engine::CGameEngineChanges::kEventFired) {
            ++fired;
            // A check is due only once game time is past mNextCheckTime: a delay of 5 gives
            // nothing at 5 and a firing at 6. The second event would be due at 8, but the limit of
            // 1 is used up by then and it makes no draw either.
            EXPECT_EQ(second, 6);
            EXPECT_EQ(changes.mEvent, &Events().mEvents[0]);
            ASSERT_EQ(changes.mNewCommitables.size(), 1u);
            const engine::CLevelCommitable& money = *changes.mNewCommitables[0];
            EXPECT_EQ(money.mType, engine::CLevelCommitable::kEventMoney);
            EXPECT_EQ(money.mValue, MirrorFiring(100, 200));
            EXPECT_EQ(money.mEvent, &Data().mEvents[0]);
        }
    }
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Events().mEventsFired, 1);
    ExpectInStep();
}

// An update ends at the first event that fires, and a change record names a single event. The
// mirror follows in list order, 40 to 60 and then 10 to 20.
TEST_F(EventManagerTest, TwoEventsDueInOneFrameFireInTurn)
{
    AddEvent("CTCN", 5, 100, 40, 60);
    AddEvent("CTCN", 5, 100, 10, 20);
    Start();
    for (int second = 1; second <= 5; ++second)
        EXPECT_EQ(Step(second).mFlags, 0u);
    engine::CGameEngineChanges first = Step(6);
    EXPECT_EQ(first.mEvent, &Events().mEvents[0]);
    EXPECT_EQ(first.mNewCommitables.front()->mValue, MirrorFiring(40, 60));
    // The second was not looked at: still due, it fires in the next frame.
    EXPECT_EQ(Events().mEvents[1].mNextCheckTime, 5.0f);
    engine::CGameEngineChanges second = Step(7);
    EXPECT_EQ(second.mEvent, &Events().mEvents[1]);
    EXPECT_EQ(second.mNewCommitables.front()->mValue, MirrorFiring(10, 20));
    ExpectInStep();
}

TEST_F(EventManagerTest, CostsAreNegativeAndEqualBoundsMoveExactlyThatAmount)
{
    struct Case {
        const char* mType;
        float mElapsed;
        int mAmount;
    };
    const Case cases[] = {{"CTCN", 0.0f, 250}, {"ADDT", 2.85f, -250}, {"CLPL", 0.0f, 0}};
    for (const Case& c : cases) {
        Data().mEvents.Clear();
        AddEvent(c.mType, 2, 100, 250, 250);
        Start();
        // Set after Start so that the level's Reset cannot overwrite it. ADDT needs a late point
        // in the month, here 0.85 of the third.
        Level().mBudget.mElapsedMonths = c.mElapsed;
        Level().mBudget.mLastMonth = 12.0f;
        engine::CGameEngineChanges changes;
        const int start = static_cast<int>(Engine().GetClock().GetGameTime());
        // With a delay of 2 the check falls on the third step, start + 3, and only that step's
        // record is kept. An event that fired earlier would leave it empty and fail the assertion.
        for (int second = start + 1; second <= start + 3; ++second)
            changes = Step(second);
        if (c.mAmount == 0) {
            // A pleased client comes only in the level's second half.
            EXPECT_EQ(changes.mFlags, 0u) << c.mType;
            continue;
        }
        ASSERT_EQ(changes.mFlags, engine::CGameEngineChanges::kEventFired) << c.mType;
        EXPECT_EQ(changes.mNewCommitables.front()->mValue, c.mAmount) << c.mType;
        MirrorFiring(250, 250);
    }
    ExpectInStep();
}

TEST_F(EventManagerTest, TransportCostsFollowAPurchaseWithinFourFifthsOfAMonth)
{
    AddEvent("TRCS", 1, 100, 30, 30);
    Start();
    Level().mBudget.mLastMonth = 12.0f;
    int second = static_cast<int>(Engine().GetClock().GetGameTime());
    // No purchase yet: the checks come and go without a draw.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Step(++second).mFlags, 0u);
    ExpectInStep();
    // A purchase at month 1.0 counts up to 1.8: at 1.9 the check fails without a draw, at 1.75 the
    // cost fires.
    Events().RecordPurchase(3, 1.0f);
    Level().mBudget.mElapsedMonths = 1.9f;
    // Two seconds, because with a delay of 1 the next check becomes due only on the second whole
    // second after the last one.
    EXPECT_EQ(Step(second += 2).mFlags, 0u);
    ExpectInStep();
    Level().mBudget.mElapsedMonths = 1.75f;
    const engine::CGameEngineChanges changes = Step(second += 2);
    ASSERT_EQ(changes.mFlags, engine::CGameEngineChanges::kEventFired);
    EXPECT_EQ(changes.mNewCommitables.front()->mValue, -30);
    MirrorFiring(30, 30);
    ExpectInStep();
}

TEST_F(EventManagerTest, AFailedCheckStillWaitsTheWholeDelay)
{
    AddEvent("ADDT", 10, 100, 5, 5);
    Start();
    Level().mBudget.mLastMonth = 12.0f;
    Level().mBudget.mElapsedMonths = 0.5f;
    const int start = static_cast<int>(Engine().GetClock().GetGameTime());
    EXPECT_EQ(Step(start + 11).mFlags, 0u);
    // The new wait counts from the moment of the check, not from when it was due: 11 + 10 gives
    // 21, not 20.
    EXPECT_EQ(Events().mEvents[0].mNextCheckTime, static_cast<float>(start + 21));
    // Late in the month now, but the next check is not due before its time.
    Level().mBudget.mElapsedMonths = 0.9f;
    for (int second = start + 12; second <= start + 21; ++second)
        EXPECT_EQ(Step(second).mFlags, 0u) << second;
    EXPECT_EQ(Step(start + 22).mFlags, engine::CGameEngineChanges::kEventFired);
    // A probability the draw misses waits just as long.
    Data().mEvents[0].mProbability = 0;
    // Makes the event due at once. The new probability counts because the running event takes it
    // from the level data at the check.
    Events().mEvents[0].mNextCheckTime = 0.0f;
    EXPECT_EQ(Step(start + 23).mFlags, 0u);
    EXPECT_EQ(Events().mEvents[0].mNextCheckTime, static_cast<float>(start + 33));
}

} // namespace
