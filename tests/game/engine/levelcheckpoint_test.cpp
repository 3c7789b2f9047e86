// The whole level's checkpoint: every record written in order, read back
// into the level and written again byte for byte, in two profiles that do
// not touch each other's rows.
#include "game/engine/levelcommitable.h"
#include "tests/game/engine/mapfixture.h"

#include <map>
#include <string>

namespace {

const char* const kLevelRecords[] = {"level", "budget", "matmgr", "wrkmgr", "lvlmap", "flow", "events",
                                     "rain",  "skunk",  "plague", "burglar", "commitable"};

class LevelCheckpointTest : public TLevelMapTest {
protected:
    void SetUp() override
    {
        TLevelMapTest::SetUp();
        EnableStructure(DefineStructure("HOUS", 2, 1, 1, {{10.0f, {Needs(kBuil)}}, {10.0f, {Needs(kBuil)}}}));
        core::CEvent& event = *LevelData().mEvents.TakeSlot();
        event = {};
        event.mType = core::kEventCityContribution;
        event.mMinDelay = 2;
        event.mProbability = 100;
        event.mMinCoins = event.mMaxCoins = 75;
        event.mMaxOccurrences = 1;
        LevelData().mMaxEvents = 3;
        core::CLevelRain& rain = LevelData().mRain;
        rain.mProbability = 100;
        rain.mMinDuration = rain.mMaxDuration = 30;
        rain.mMinDelay = 1;
        rain.mMaxOccurrences = 3;
        core::CLevelSkunk& skunk = LevelData().mSkunk;
        skunk.mProbability = 100;
        skunk.mMinDelay = 1;
        skunk.mMaxOccurrences = 2;
        skunk.mMinAppeal = 0;
        core::CObjectives& goals = LevelData().mObjectives;
        goals.mAppeal.mObjective = goals.mAppeal.mMain = true;
        goals.mAppeal.mAppeal = 1000;
        PlaceStructure(*LevelData().mStructures.begin(), 100, 400, false);
        core::CObjectiveStructure& special = *goals.mStructures.TakeSlot();
        special = {};
        special.mNumber = special.mTarget = 301;
        special.mSpecial = true;
        special.mTriggerTime = 5000;
    }

    static std::map<std::string, std::string> Records(int row)
    {
        std::map<std::string, std::string> records;
        for (const char* key : kLevelRecords)
            records[key] = Record(key, row);
        return records;
    }
    // A level in the middle of things: a house half built by a builder,
    // the event fired and its coins pending, rain, the skunk on the
    // estate, a demolition counted, the special objective waiting.
    void PlayIntoTheLevel()
    {
        Engine().StartLevel();
        Level().mMaterials.SetEnabled(true);
        Level().mSkunk.mArmed = true;
        Level().mAppeal = 5;
        Engine().ResumeGame();
        Workers().HireWorkers(kBuil, 1);
        engine::CLevelMapStructure* house = Build(2, 300, 300);
        ASSERT_NE(house, nullptr);
        ASSERT_EQ(Workers().AssignWorkers(kBuil, house, 1), 1);
        Level().mObjectives.CountDemolition();
        for (int frame = 0; frame < 40; ++frame) {
            AdvanceManualTime(kFrameMilliseconds);
            Engine().Update();
        }
    }
};

TEST_F(LevelCheckpointTest, AResumedLevelWritesTheSameRecordsAgain)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    PlayIntoTheLevel();
    ASSERT_TRUE(Level().mRain.IsRaining());
    ASSERT_TRUE(Level().mSkunk.IsPresent());
    ASSERT_EQ(Level().mEvents.mEventsFired, 1);
    ASSERT_EQ(Level().mCommitables.mActive.size(), 1u);
    ASSERT_TRUE(Level().mObjectives.FindObjective(301)->IsWaiting());
    ASSERT_TRUE(Engine().SaveCheckpoint());
    const std::map<std::string, std::string> saved = Records(0);
    // The demolition counter leads the pending effects' record.
    EXPECT_EQ(saved.at("commitable").substr(0, 4), std::string("\x01\0\0\0", 4));
    const float savedTime = Engine().GetClock().GetGameTime();

    for (int frame = 0; frame < 80; ++frame) {
        AdvanceManualTime(kFrameMilliseconds);
        Engine().Update();
    }
    Engine().StartLevel();
    ASSERT_TRUE(Engine().LoadCheckpoint());
    EXPECT_EQ(Engine().GetClock().GetGameTime(), savedTime);
    EXPECT_TRUE(Level().mRain.IsRaining());
    EXPECT_TRUE(Level().mSkunk.IsPresent());
    EXPECT_EQ(Level().mObjectives.mDemolish.mCounted, 1);
    EXPECT_TRUE(Level().mObjectives.FindObjective(301)->IsWaiting());
    EXPECT_EQ(Level().mCommitables.mActive.size(), 1u);
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_EQ(Records(0), saved);

    // A second profile's level leaves the first profile's rows alone.
    ASSERT_TRUE(Profiles().CreateProfile("Bob"));
    Engine().StartLevel();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_NE(Records(1), saved);
    EXPECT_EQ(Records(0), saved);
}

TEST_F(LevelCheckpointTest, ADamagedRecordFailsTheLoad)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    PlayIntoTheLevel();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    for (const char* key : kLevelRecords) {
        const std::string record = Record(key, 0);
        const std::string name = std::string("checkpoint_") + key;
        Store().SetBinary(name.c_str(), record.data(), static_cast<int>(record.size()) - 1, 0, false);
        Engine().StartLevel();
        EXPECT_FALSE(Engine().LoadCheckpoint()) << key;
        Store().SetBinary(name.c_str(), record.data(), static_cast<int>(record.size()), 0, false);
    }
    Engine().StartLevel();
    EXPECT_TRUE(Engine().LoadCheckpoint());
}

} // namespace
