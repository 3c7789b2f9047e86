// The whole level's checkpoint: every record written in order, read back
// into the level and written again byte for byte, in two profiles that do
// not touch each other's rows; and a shipped level resumed by a fresh
// engine from its level file and the checkpoint.
#include "game/engine/levelcommitable.h"
#include "game/engine/levelmapfruittree.h"
#include "tests/game/engine/mapfixture.h"
#include "tests/game/engine/shippedfixture.h"

#include <map>
#include <string>
#include <vector>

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
        PlaceFruitTree(DefineFruitTree("APPL", {Needs(kGard)}), 600, 300);
        core::CObjectiveStructure& special = *goals.mStructures.TakeSlot();
        special = {};
        special.mNumber = special.mTarget = 301;
        special.mSpecial = true;
        special.mTriggerTime = 5000;
    }

    static engine::CLevelMapFruitTree* Tree()
    {
        std::vector<engine::CLevelMapFruitTree*> trees;
        Level().mMap.GetFruitTrees(&trees, true);
        return trees.empty() ? nullptr : trees[0];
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
        Workers().HireWorkers(kGard, 1);
        ASSERT_EQ(Workers().AssignWorkersToFruitTree(kGard, Tree(), 1), 1);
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
    // The tree is back with its gardener at work.
    ASSERT_NE(Tree(), nullptr);
    EXPECT_EQ(Tree()->GetWorkers().size(), 1u);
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

// A shipped level played into the middle of things by one engine and
// resumed by the next, which reads the level file the checkpoint names.
class ShippedLevelCheckpointTest : public TShippedDataTest {
protected:
    static constexpr int kFrameMilliseconds = 125;
    static constexpr uint32_t kArch = core::MakeId("ARCH");
    static constexpr uint32_t kBuil = core::MakeId("BUIL");
    static constexpr uint32_t kWood = core::MakeId("MT01");

    // The records of a resume: the level file's name and the level's.
    static engine::CLevelMapFruitTree* Tree()
    {
        std::vector<engine::CLevelMapFruitTree*> trees;
        Level().mMap.GetFruitTrees(&trees, true);
        return trees.empty() ? nullptr : trees[0];
    }

    static std::map<std::string, std::string> Records(int row)
    {
        std::map<std::string, std::string> records{{"engine", Record("engine", row)}};
        for (const char* key : kLevelRecords)
            records[key] = Record(key, row);
        return records;
    }

    // The program's next run: a new engine over the same preferences, with
    // the game data read again.
    void RestartEngine()
    {
        Engine().Shutdown();
        engine::ResetGameEngine();
        Engine().Init();
        LoadGameData();
    }

    // The resume as the loading screen runs it: the level file the
    // checkpoint names read through the level steps, then the checkpoint.
    // Game time stands where it was saved and runs on from there.
    void Resume(int number, float savedTime)
    {
        LoadLevelFile(number, true);
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(Engine().LoadCheckpoint());
        EXPECT_EQ(Engine().GetClock().GetGameTime(), savedTime);
        Level().mMaterials.SetEnabled(true);
    }

    // The carters' letter, the rain and the skunk come at once, the rain
    // lasts; the level's other letter never comes.
    static void HurryTheHazards()
    {
        core::CLevel& data = *engine::CGameEngine::GetLevelData();
        for (core::CEvent& event : data.mEvents) {
            event.mProbability = event.mType == core::kEventTransportCosts ? 100 : 0;
            event.mMinDelay = 2;
        }
        data.mRain.mProbability = 100;
        data.mRain.mMinDelay = 1;
        data.mRain.mMinDuration = data.mRain.mMaxDuration = 100;
        data.mSkunk.mProbability = 100;
        data.mSkunk.mMinDelay = 1;
        data.mSkunk.mMinAppeal = 0;
    }

    // Level 14 after 55 s: wood bought (which lets the carters write), the
    // guest house in its first phase with its architect, the letter fired
    // with its coins pending, rain, the skunk on the estate and the ruin
    // demolished.
    void PlayLevel14()
    {
        LoadLevelFile(14);
        if (HasFatalFailure())
            return;
        HurryTheHazards();
        Engine().StartLevel();
        Engine().ResumeGame();
        Level().mMaterials.SetEnabled(true);
        Level().mSkunk.mArmed = true;
        ASSERT_TRUE(Level().mMaterials.BuyMaterial(kWood, 5));
        engine::CLevelMapStructure* house = Structure(6);
        ASSERT_EQ(Level().TryPlaceStructure(house, TPoint{200, 200}), engine::CLevel::kDone);
        ASSERT_EQ(Engine().GetWorkerManager()->AssignWorkers(kArch, house, 1), 1);
        engine::CLevelMapStructure* ruin = Structure(10);
        ASSERT_EQ(Level().DemolishStructure(ruin), engine::CLevel::kDone);
        ASSERT_EQ(Engine().GetWorkerManager()->AssignWorkers(kBuil, ruin, 1), 1);
        // Rain and the skunk slow the builder to 0.3: the ruin is down after
        // some 51 s, the house's 25 s phase is still under way.
        RunFrames(55 * 8, kFrameMilliseconds);
    }

    static engine::CLevelMapStructure* Structure(uint32_t number)
    {
        return static_cast<engine::CLevelMapStructure*>(Level().mMap.FindEntityByLevelId(number));
    }
};

TEST_F(ShippedLevelCheckpointTest, AFreshEngineResumesTheLevelFromItsFileAndTheCheckpoint)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    PlayLevel14();
    ASSERT_FALSE(HasFatalFailure());
    engine::CLevelMapStructure* house = Structure(6);
    ASSERT_TRUE(house->IsActive());
    ASSERT_EQ(house->GetPhaseIndex(), 0);
    ASSERT_GT(house->GetPhaseElapsed(), 0.0f);
    ASSERT_EQ(house->GetWorkers().size(), 1u);
    ASSERT_EQ(Level().mEvents.mEventsFired, 1);
    ASSERT_EQ(Level().mCommitables.mActive.size(), 1u);
    ASSERT_EQ(Level().mObjectives.mDemolish.mCounted, 1);
    ASSERT_TRUE(Level().mRain.IsRaining());
    ASSERT_TRUE(Level().mSkunk.IsPresent());
    const float elapsed = house->GetPhaseElapsed();
    const int32_t money = Level().mBudget.mMoney;
    const int32_t appeal = Level().mAppeal;
    const float savedTime = Engine().GetClock().GetGameTime();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    const std::map<std::string, std::string> annSaved = Records(0);

    RestartEngine();
    Resume(14, savedTime);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Level().mLevelNumber, 14);
    house = Structure(6);
    ASSERT_NE(house, nullptr);
    EXPECT_TRUE(house->IsActive());
    EXPECT_EQ(house->GetPhaseElapsed(), elapsed);
    ASSERT_EQ(house->GetWorkers().size(), 1u);
    EXPECT_EQ(house->GetWorkers()[0]->mSite, house);
    EXPECT_EQ(Level().mBudget.mMoney, money);
    EXPECT_EQ(Level().mAppeal, appeal);
    EXPECT_EQ(Level().mEvents.mEventsFired, 1);
    ASSERT_EQ(Level().mCommitables.mActive.size(), 1u);
    EXPECT_EQ(Level().mCommitables.mActive[0]->mType, engine::CLevelCommitable::kEventMoney);
    EXPECT_EQ(Level().mObjectives.mDemolish.mCounted, 1);
    EXPECT_TRUE(Level().mRain.IsRaining());
    EXPECT_TRUE(Level().mSkunk.IsPresent());
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_EQ(Records(0), annSaved);

    // Played on: one frame later, not a jump, and the house works on.
    Engine().ResumeGame();
    RunFrames(1, kFrameMilliseconds);
    EXPECT_FLOAT_EQ(Engine().GetClock().GetGameTime(), savedTime + 0.125f);
    EXPECT_GT(house->GetPhaseElapsed(), elapsed);

    // A second profile plays the first level elsewhere: its resume reads its
    // own rows, and the first profile's rows stay as they were.
    ASSERT_TRUE(Profiles().CreateProfile("Bob"));
    StartShippedLevel(1);
    ASSERT_FALSE(HasFatalFailure());
    Level().mMaterials.SetEnabled(true);
    engine::CLevelMapStructure* garden = Structure(5);
    ASSERT_EQ(Level().TryPlaceStructure(garden, TPoint{300, 250}), engine::CLevel::kDone);
    ASSERT_EQ(Engine().GetWorkerManager()->AssignWorkers(core::MakeId("GARD"), garden, 1), 1);
    RunFrames(8 * 8, kFrameMilliseconds);
    const float bobTime = Engine().GetClock().GetGameTime();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    const std::map<std::string, std::string> bobSaved = Records(1);
    EXPECT_EQ(Records(0), annSaved);

    RestartEngine();
    ASSERT_EQ(Profiles().GetCurrentProfile()->GetName(), TString("Bob"));
    Resume(1, bobTime);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Level().mLevelNumber, 1);
    EXPECT_TRUE(Structure(5)->IsActive());
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_EQ(Records(1), bobSaved);
    EXPECT_EQ(Records(0), annSaved);
}

} // namespace
