// The workforce: hiring, the efficiency of each kind under rain, the skunk,
// a boost and a tutorial, sickness and the doctor, umbrellas, and the
// record "wrkmgr".
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/economyfixture.h"

#include <string>

namespace {

using Changes = engine::CGameEngineChanges;

// Drives the workforce through two entries: Update, which runs one whole frame on a manually
// advanced clock, and UpdateTypes, which passes seconds and weather straight in. Both return the
// change flags of that one call, so a test can tell in which step a flag was raised. Money comes
// from the shared budget and records go through the store, and both are reached by the same static
// helpers as the workforce. SetUp therefore resets workforce, budget and clock after the base
// fixture has built them.
class WorkerManagerTest : public TEconomyTest {
protected:
    void SetUp() override
    {
        TEconomyTest::SetUp();
        Workers().Reset();
        Budget().Reset();
        mClock.Reset();
    }
    // One frame of the given milliseconds: boost, efficiency and sickness.
    uint32_t Update(int milliseconds)
    {
        // Manual time must move before the clock updates, because the clock takes its step from
        // it.
        AdvanceManualTime(milliseconds);
        mClock.Update();
        Changes changes;
        Workers().Update(changes, mClock);
        return changes.mFlags;
    }
    // Bypasses the clock, so a long stretch such as 100 seconds passes in a single call. Weather
    // and tutorial are arguments and need no level state.
    uint32_t UpdateTypes(float seconds, bool raining, bool skunk = false, bool tutorial = false)
    {
        Changes changes;
        Workers().UpdateTypes(changes, seconds, raining, skunk, tutorial);
        return changes.mFlags;
    }
    // The code must belong to a known kind: FindTypeResume answers null for others, and this
    // dereferences it.
    static engine::CWorkerTypeResume& Type(uint32_t code) { return *Workers().FindTypeResume(code); }

    engine::CGameClock mClock;
};

} // namespace

TEST_F(WorkerManagerTest, ResetBindsEveryRecordToItsKind)
{
    std::vector<engine::CWorkerTypeResume*> types;
    ASSERT_EQ(Workers().GetTypeResumes(&types, true), 4);
    // This order is also the index into mWorkers and mHiredPerType: 1 is kBuil and 3 is kGard.
    const uint32_t codes[] = {kArch, kBuil, kScul, kGard};
    for (int type = 0; type < 4; ++type) {
        EXPECT_EQ(types[type], Workers().FindTypeResume(codes[type]));
        EXPECT_EQ(types[type]->mEfficiency, 1.0f);
        EXPECT_EQ(types[type]->mRecovery, 1.0f);
        for (int index = 0; index < 20; ++index) {
            const engine::CWorker* worker = Workers().GetWorker(codes[type], index);
            ASSERT_NE(worker, nullptr);
            EXPECT_EQ(worker->GetTypeCode(), codes[type]);
            EXPECT_EQ(worker->mIndex, index);
            EXPECT_FALSE(worker->mHired || worker->mBusy);
        }
    }
    // Valid indices run from 0 to 19; both ends are probed.
    EXPECT_EQ(Workers().GetWorker(kArch, 20), nullptr);
    EXPECT_EQ(Workers().GetWorker(kArch, -1), nullptr);
    EXPECT_EQ(Workers().GetWorker(core::MakeId("NONE"), 0), nullptr);
    EXPECT_EQ(Workers().FindTypeResume(core::MakeId("NONE")), nullptr);
    EXPECT_STREQ(Type(kScul).GetImageFile(kImage), "gfx/workers/SCUL.png");
    EXPECT_STREQ(Type(kScul).GetImageFile(core::MakeId("IMGX")), "*Missing*");
}

TEST_F(WorkerManagerTest, HiringTakesOnlyWorkersNotYetHiredAndStopsAtTwenty)
{
    // Counts add up from step to step: 0 and -2 change nothing, 3 and 15 make 18, and a request
    // for 5 finds just two places left before 20.
    struct TStep {
        int32_t count, hired;
    } steps[] = {{0, 0}, {-2, 0}, {3, 3}, {15, 18}, {5, 20}, {1, 20}};
    for (const TStep& step : steps) {
        Workers().HireWorkers(kBuil, step.count);
        EXPECT_EQ(Type(kBuil).mHiredCount, step.hired) << step.count;
        EXPECT_EQ(Type(kBuil).mTotalHired, step.hired) << step.count;
        EXPECT_EQ(Workers().mHiredPerType[1], step.hired) << step.count;
        int hired = 0;
        // Counts the flags on the workers themselves, so the three totals are checked against the
        // records behind them.
        for (const engine::CWorker& worker : Workers().mWorkers[1])
            hired += worker.mHired ? 1 : 0;
        EXPECT_EQ(hired, step.hired) << step.count;
    }
    EXPECT_EQ(Type(kArch).mHiredCount, 0);
}

TEST_F(WorkerManagerTest, EfficiencyFollowsRainUmbrellasSkunkBoostAndTutorial)
{
    Workers().StartProductivityBoost(10.0f, 0.3f);
    // The boost takes hold in Update, not in StartProductivityBoost, so one short frame has to run
    // before the cases.
    ASSERT_NE(Update(125) & Changes::kWorkerBoost, 0u);
    // Set directly, without a purchase, so that builders differ from architects in this alone.
    Type(kBuil).mUmbrellas = true;
    // Effects add up from 1: the boost gives 0.3, rain takes 0.5 and the skunk 0.25. Dry with a
    // skunk makes 1 + 0.3 - 0.25 = 1.05; rain and skunk without umbrellas make 1 - 0.5 - 0.25 =
    // 0.25. The tutorial then multiplies by 2.5, so 1.3 becomes 3.25 and 0.5 becomes 1.25.
    struct TCase {
        bool raining, skunk, tutorial;
        float arch, buil;
    } cases[] = {
        // Rain keeps the boost from workers without umbrellas.
        {true, false, false, 0.5f, 1.3f},
        {false, false, false, 1.3f, 1.3f},
        {false, true, false, 1.05f, 1.05f},
        {true, true, false, 0.25f, 1.05f},
        {false, false, true, 3.25f, 3.25f},
        {true, false, true, 1.25f, 3.25f},
    };
    for (const TCase& c : cases) {
        UpdateTypes(0.125f, c.raining, c.skunk, c.tutorial);
        EXPECT_FLOAT_EQ(Type(kArch).mEfficiency, c.arch) << c.raining << c.skunk << c.tutorial;
        EXPECT_FLOAT_EQ(Type(kBuil).mEfficiency, c.buil) << c.raining << c.skunk << c.tutorial;
    }
}

TEST_F(WorkerManagerTest, EfficiencyNeverFallsBelowZero)
{
    // A factor f costs 1 - f, so rain takes 0.75 and the skunk 0.5. The sum, 1 - 1.25 = -0.25, is
    // held at 0.
    engine::CGameEngine::GetCore()->mRainProductivityFactor = 0.25f;
    engine::CGameEngine::GetCore()->mSkunkProductivityFactor = 0.5f;
    UpdateTypes(0.125f, true, true);
    EXPECT_EQ(Type(kGard).mEfficiency, 0.0f);
}

TEST_F(WorkerManagerTest, TheBoostFlagIsRaisedOnceWhenTheBoostStarts)
{
    Workers().StartProductivityBoost(1.0f, 0.5f);
    EXPECT_EQ(Update(500), static_cast<uint32_t>(Changes::kWorkerBoost));
    EXPECT_EQ(Type(kArch).mEfficiency, 1.5f);
    EXPECT_EQ(Update(500), 0u);
    // Two half-second frames make up the boost's whole second, yet it still stands here; its end
    // is expected on a later frame.
    EXPECT_TRUE(Workers().mBoostActive);
    EXPECT_EQ(Update(500), 0u);
    EXPECT_EQ(Update(500), 0u);
    // The end raises no flag. It shows in the cleared boost fields and in the efficiency falling
    // back to 1.
    EXPECT_FALSE(Workers().mBoostActive);
    EXPECT_EQ(Workers().mBoostExtra, 0.0f);
    EXPECT_EQ(Workers().mBoostTimeLeft, 0.0f);
    EXPECT_EQ(Type(kArch).mEfficiency, 1.0f);
}

TEST_F(WorkerManagerTest, SicknessIsCuredOverTheRecoveryTimeOnceTheDoctorIsCalled)
{
    // A kind with nobody hired cannot fall sick, and below, a healthy kind cannot call the doctor.
    EXPECT_FALSE(Workers().MakeSick(kScul));
    Workers().HireWorkers(kScul, 4);
    EXPECT_FALSE(Workers().CallDoctor(kScul));
    ASSERT_TRUE(Workers().MakeSick(kScul));
    EXPECT_FALSE(Workers().MakeSick(kScul));
    // The flag comes from the next update, not from MakeSick, and that update also brings
    // mSickCount up to date.
    EXPECT_EQ(UpdateTypes(1.0f, false), static_cast<uint32_t>(Changes::kSicknessRose));
    EXPECT_EQ(Workers().mSickCount, 1);
    // Sickness alone does not slow the kind down.
    EXPECT_EQ(Type(kScul).mEfficiency, 1.0f);
    // Time alone does not heal: without a doctor the recovery stays at 0 however long it lasts.
    EXPECT_EQ(UpdateTypes(100.0f, false), 0u);
    EXPECT_EQ(Type(kScul).mRecovery, 0.0f);

    // The price is 15 for each hired worker, 60 here. So 59 is refused and 100 leaves 40.
    EXPECT_EQ(Workers().GetDoctorCost(kScul), 4 * 15);
    Budget().mMoney = 59;
    EXPECT_FALSE(Workers().CallDoctor(kScul));
    Budget().mMoney = 100;
    ASSERT_TRUE(Workers().CallDoctor(kScul));
    EXPECT_EQ(Budget().mMoney, 40);
    // Recovery takes 20 seconds from the call: 10 seconds give 0.5, 19.5 still leave the kind
    // sick, and the last half second cures it.
    EXPECT_EQ(UpdateTypes(10.0f, false), 0u);
    EXPECT_FLOAT_EQ(Type(kScul).mRecovery, 0.5f);
    EXPECT_EQ(UpdateTypes(9.5f, false), 0u);
    EXPECT_TRUE(Type(kScul).mSick);
    EXPECT_EQ(UpdateTypes(0.5f, false), static_cast<uint32_t>(Changes::kSicknessFell));
    EXPECT_FALSE(Type(kScul).mSick);
    EXPECT_FALSE(Type(kScul).mDoctorCalled);
    EXPECT_EQ(Type(kScul).mRecovery, 1.0f);
    EXPECT_EQ(Workers().mSickCount, 0);
}

TEST_F(WorkerManagerTest, UmbrellasAreBoughtOncePerKindAtTwiceTheirCost)
{
    EXPECT_EQ(Workers().GetUmbrellaCost(), 50);
    Budget().mMoney = 49;
    EXPECT_FALSE(Workers().BuyUmbrellas(kGard));
    Budget().mMoney = 120;
    EXPECT_TRUE(Workers().BuyUmbrellas(kGard));
    EXPECT_FALSE(Workers().BuyUmbrellas(kGard));
    // 120 - 50 = 70 shows that the refused second purchase took no money.
    EXPECT_EQ(Budget().mMoney, 70);
    EXPECT_TRUE(Type(kGard).mUmbrellas);
    EXPECT_FALSE(Type(kArch).mUmbrellas);
}

TEST_F(WorkerManagerTest, RecordRoundTripsByteForByteAndRefusesAnotherWorkforce)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Workers().HireWorkers(kArch, 2);
    Workers().HireWorkers(kGard, 5);
    Workers().MakeSick(kGard);
    Workers().StartProductivityBoost(12.5f, 0.25f);
    // Busy flag and busy count are set by hand, so they must be kept in step here; no site is
    // involved.
    Workers().mWorkers[3][1].mBusy = true;
    Type(kGard).mBusyCount = 1;
    UpdateTypes(1.0f, true);
    // Every save and load has a buffer of its own, as in the engine.
    engine::CSerializableBuffer buffer("checkpoint"), reloaded("checkpoint"), resaved("checkpoint");
    ASSERT_TRUE(Workers().Save(buffer));
    const std::string record = Record("wrkmgr", 0);
    // The sum is 958 bytes. The first 34 come before the workers, whose 80 entries of 10 bytes end
    // at 834, where the four summaries begin. The offsets below rest on this layout.
    ASSERT_EQ(record.size(), 1u + 4 + 4 + 4 + 1 + 20 + 80 * 10 + 4 * 31);
    // The explicit length is needed because the bytes contain zeros, at which a plain string
    // literal would end.
    EXPECT_EQ(record.substr(0, 14), std::string("\0\1\0\0\0\0\0\x80\x3e\0\0\x48\x41\0", 14));
    EXPECT_EQ(record.substr(14, 20), std::string("\2\0\0\0\0\0\0\0\0\0\0\0\5\0\0\0\0\0\0\0", 20));
    // The second gardener: busy and hired.
    EXPECT_EQ(record.substr(34 + 61 * 10, 10), std::string("GARD\1\0\0\0\1\1", 10));

    Workers().Reset();
    ASSERT_TRUE(Workers().Load(reloaded));
    EXPECT_TRUE(Type(kGard).mSick);
    EXPECT_EQ(Workers().GetWorker(kGard, 1)->mSite, nullptr);
    ASSERT_TRUE(Workers().Save(resaved));
    // The second save goes to the same key, but record is a copy taken earlier, so this compares
    // old bytes with new ones.
    EXPECT_EQ(Record("wrkmgr", 0), record);

    // Each case spoils one thing: the first worker's kind at 34, its index at 38, the first
    // summary's kind at 834, or the length by one byte.
    struct TDamage {
        const char* what;
        std::string bytes;
    } damages[] = {
        {"worker of another kind", record.substr(0, 34) + "BUIL" + record.substr(38)},
        {"worker index out of place", record.substr(0, 38) + std::string("\7\0\0\0", 4) + record.substr(42)},
        {"summary of another kind", record.substr(0, 834) + "SCUL" + record.substr(838)},
        {"cut short", record.substr(0, record.size() - 1)},
    };
    // Empties the workforce loaded above, so that a hired count of 0 after a refused load means
    // that nothing came through from the record.
    Workers().Reset();
    for (const TDamage& damage : damages) {
        Store().SetBinary("checkpoint_wrkmgr", damage.bytes.data(), static_cast<int>(damage.bytes.size()), 0, false);
        EXPECT_FALSE(Workers().Load(buffer)) << damage.what;
        EXPECT_EQ(Type(kArch).mHiredCount, 0) << damage.what;
    }
}
