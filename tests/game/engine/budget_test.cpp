// The level's money and months: gains capped, losses that cannot be taken
// whole, the month's booking of income and wages, and the record "budget".
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/economyfixture.h"

#include <string>

namespace {

class BudgetTest : public TEconomyTest {
protected:
    // Runs the budget alone for the given game seconds in one frame.
    uint32_t Advance(int milliseconds)
    {
        AdvanceManualTime(milliseconds);
        mClock.Update();
        engine::CGameEngineChanges changes;
        Budget().Update(changes, mClock);
        return changes.mFlags;
    }

    void SetUp() override
    {
        TEconomyTest::SetUp();
        mClock.Reset();
    }

    engine::CGameClock mClock;
};

} // namespace

TEST_F(BudgetTest, ResetTakesTheLevelsMoneyTimerAndTheWagesOfTheHiredWorkers)
{
    Workers().Reset();
    Workers().HireWorkers(kBuil, 3);
    Workers().HireWorkers(kGard, 1);
    Budget().Reset();
    EXPECT_EQ(Budget().mMoney, 300);
    EXPECT_EQ(Budget().mEarned, 300);
    EXPECT_EQ(Budget().mLastMonth, 6.0f);
    EXPECT_EQ(Budget().mMonthDuration, 60);
    EXPECT_EQ(Budget().mMonthlyWages, 3 * 40 + 30);
    EXPECT_EQ(Budget().mMonthlyIncome, 0);
}

TEST_F(BudgetTest, AddMoneyCapsGainsAndAnswersWhatALossCouldNotTake)
{
    struct TCase {
        int32_t money, amount, answer, after;
    } cases[] = {
        {50, -80, -30, 0},
        {50, -50, -50, 0},
        {50, -20, -20, 30},
        {50, 0, 0, 50},
        {50, 25, 25, 75},
        {99999990, 100, 100, 99999999},
        {10, INT32_MIN, INT32_MIN + 10, 0},
        {99999999, INT32_MAX, INT32_MAX, 99999999},
    };
    for (const TCase& c : cases) {
        Budget().mMoney = c.money;
        EXPECT_EQ(Budget().AddMoney(c.amount), c.answer) << c.money << " " << c.amount;
        EXPECT_EQ(Budget().mMoney, c.after) << c.money << " " << c.amount;
    }
}

TEST_F(BudgetTest, PayTakesNothingWhenTheMoneyIsShort)
{
    Budget().mMoney = 300;
    EXPECT_FALSE(Budget().Pay(301));
    EXPECT_EQ(Budget().mMoney, 300);
    EXPECT_TRUE(Budget().CanAfford(300));
    EXPECT_TRUE(Budget().Pay(300));
    EXPECT_EQ(Budget().mMoney, 0);
}

TEST_F(BudgetTest, MonthsAreBookedUpToTheLastOneAndWagesCanDriveTheMoneyNegative)
{
    engine::CGameEngine::GetLevelData()->mTimer.mLastMonth = 2;
    Workers().Reset();
    Workers().HireWorkers(kBuil, 5);
    Budget().Reset();
    ASSERT_EQ(Budget().mMonthlyWages, 200);

    EXPECT_EQ(Advance(30000), 0u);
    EXPECT_EQ(Budget().mMoney, 300);
    EXPECT_FALSE(Budget().mPaydayBooked);
    EXPECT_EQ(Advance(40000), static_cast<uint32_t>(engine::CGameEngineChanges::kMonthBegan));
    EXPECT_EQ(Budget().mMoney, 100);
    // What the pay day booked stays for the budget display to tell.
    EXPECT_TRUE(Budget().mPaydayBooked);
    EXPECT_EQ(Budget().mBookedWages, 200);
    EXPECT_EQ(Budget().mBookedIncome, 0);
    EXPECT_FLOAT_EQ(Budget().mLastBookedMonth, 70.0f / 60.0f);
    // Elapsed stops exactly at the last month, and that month is booked.
    EXPECT_EQ(Advance(100000), static_cast<uint32_t>(engine::CGameEngineChanges::kMonthBegan));
    EXPECT_EQ(Budget().mElapsedMonths, 2.0f);
    EXPECT_EQ(Budget().mMoney, -100);
    EXPECT_FALSE(Budget().CanAfford(0));
    EXPECT_FALSE(Budget().Pay(1));
    EXPECT_EQ(Advance(60000), 0u);
    EXPECT_EQ(Budget().mMoney, -100);
    EXPECT_EQ(Budget().mEarned, 300);
}

TEST_F(BudgetTest, RecordRoundTripsByteForByte)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Budget().mMoney = -1234;
    Budget().mElapsedMonths = 2.5f;
    Budget().mLastBookedMonth = 2.25f;
    Budget().mLastMonth = 6.0f;
    Budget().mMonthDuration = 60;
    Budget().mMonthlyIncome = 70;
    Budget().mMonthlyWages = 150;
    // Every save and load has a buffer of its own, as in the engine.
    engine::CSerializableBuffer buffer("checkpoint"), reloaded("checkpoint"), resaved("checkpoint");
    ASSERT_TRUE(Budget().Save(buffer));
    const std::string record = Record("budget", 0);
    ASSERT_EQ(record.size(), 28u);
    EXPECT_EQ(record.substr(0, 4), std::string("\x2e\xfb\xff\xff", 4));
    EXPECT_EQ(record.substr(16, 4), std::string("\x3c\0\0\0", 4));

    Budget().Reset();
    Budget().mPaydayBooked = true;
    ASSERT_TRUE(Budget().Load(reloaded));
    EXPECT_EQ(Budget().mMoney, -1234);
    // The last booking is not in the record: a resumed level knows none.
    EXPECT_FALSE(Budget().mPaydayBooked);
    EXPECT_EQ(Budget().mLastBookedMonth, 2.25f);
    ASSERT_TRUE(Budget().Save(resaved));
    EXPECT_EQ(Record("budget", 0), record);

    Store().SetBinary("checkpoint_budget", record.data(), 27, 0, false);
    EXPECT_FALSE(Budget().Load(buffer));
    EXPECT_EQ(Budget().mMoney, -1234);
}
