// The engine's checkpoint: the records it writes, the pauses around the
// save, and the level file name a resumed level is read from.
#include "game/engine/gameenginechanges.h"
#include "game/engine/observer.h"
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/enginefixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Each test drives one engine through the fixture, with a profile and a level file name set
// beforehand. Saving needs a current profile, writes one record per part of the engine and tells
// the attached observers. Loading puts clock, level and interface state back from those records.
// The last test needs no save: it checks how the level's view is held within the map's size.
class TFlagObserver : public patterns::IObserver {
public:
    void Notify(const engine::CGameEngineChanges& changes) override { mFlags.push_back(changes.mFlags); }
    // One entry per notification, in order, so comparing the whole vector also proves how many
    // arrived.
    std::vector<uint32_t> mFlags;
};

class CheckpointTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        std::strcpy(engine::CGameEngine::GetLevelData()->mFileName, "levels/level12.map");
        // A level runs until its last month is out.
        engine::CGameEngine::GetLevelData()->mTimer.mLastMonth = 6;
        // Six months of 60 seconds give 360 seconds, far more than the 13 seconds the longest test
        // here plays.
        engine::CGameEngine::GetLevelData()->mTimer.mMonthDuration = 60;
        SetUnreachableGoal();
    }
};

} // namespace

TEST_F(CheckpointTest, SaveWritesEveryRecordWithTheLevelFileName)
{
    Engine().StartLevel();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    const std::string record = Record("engine", 0);
    EXPECT_EQ(record.size(), std::strlen("levels/level12.map") + 5);
    // The record is a four-byte length, low byte first, then the text with its closing zero: 18
    // characters and the zero make 19, or 0x13, and 4 + 19 = 23 bytes. The explicit size keeps the
    // zeros in the string.
    EXPECT_EQ(record, std::string("\x13\0\0\0levels/level12.map\0", 23));
    for (const char* key : {"clock", "level", "uistate", "tutorials", "tutorialtips"})
        EXPECT_NE(Record(key, 0), "<none>") << key;
}

TEST_F(CheckpointTest, ObserversHearTheSaveEvenWhilePausedAndPausesSurviveIt)
{
    TFlagObserver observer;
    Engine().Attach(&observer);
    ASSERT_TRUE(Engine().IsUiPaused());
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_EQ(observer.mFlags, (std::vector<uint32_t>{engine::CGameEngineChanges::kCheckpointSaving}));
    EXPECT_TRUE(Engine().IsUiPaused());
    EXPECT_FALSE(Engine().IsAppPaused());

    Engine().ResumeGame();
    Engine().PauseApplication();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_TRUE(Engine().IsAppPaused());
    EXPECT_TRUE(Engine().GetClock().IsPaused());
    Engine().ResumeApplication();
    EXPECT_FALSE(Engine().GetClock().IsPaused());

    // A resume with no pause to match it must not upset the pausing around the next save, which
    // has to leave the clock running.
    Engine().ResumeApplication();
    ASSERT_TRUE(Engine().SaveCheckpoint());
    EXPECT_FALSE(Engine().GetClock().IsPaused());
    // The observer is a local, so it leaves the engine's list before it goes out of scope.
    Engine().Detach(&observer);
}

TEST_F(CheckpointTest, LoadRestoresWhatWasSaved)
{
    Engine().StartLevel();
    Engine().ResumeGame();
    AdvanceManualTime(4000);
    Engine().Update();
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    level.AddAppeal(12);
    Engine().GetUiState().mBuildTab = 3;
    ASSERT_TRUE(Engine().SaveCheckpoint());

    // Move time, appeal and tab away from the saved values, so that the checks below can pass only
    // if the load brings them back. The level reference stays in use across the load.
    AdvanceManualTime(9000);
    Engine().Update();
    level.RemoveAppeal(40);
    Engine().GetUiState().mBuildTab = 0;
    ASSERT_TRUE(Engine().LoadCheckpoint());
    EXPECT_EQ(level.mAppeal, 12);
    EXPECT_EQ(Engine().GetUiState().mBuildTab, 3);
    EXPECT_FLOAT_EQ(Engine().GetClock().GetGameTime(), 4.0f);
    EXPECT_FALSE(level.IsOver());
}

TEST_F(CheckpointTest, NothingIsSavedOrLoadedWithoutAProfile)
{
    Profiles().SetCurrentProfile(nullptr);
    EXPECT_FALSE(Engine().SaveCheckpoint());
    EXPECT_FALSE(Engine().LoadCheckpoint());
    // A refused save or load must not leave the application paused.
    EXPECT_FALSE(Engine().IsAppPaused());
}

TEST_F(CheckpointTest, LevelViewStaysInsideTheMap)
{
    struct TCase {
        int width, height, x, y;
        int left, top, right, bottom;
    };
    // The view is 800 by 600. On a 1600 wide map x = 10000 is cut to 1600 - 800 = 800. On a 500
    // wide map that limit would be -300, so zero wins and the view reaches past the map's edge to
    // 800.
    const TCase cases[] = {
        {1600, 1200, 10000, 10000, 800, 600, 1600, 1200},
        {500, 400, 100, 50, 0, 0, 800, 600},
        {500, 400, -30, -30, 0, 0, 800, 600},
        {1600, 1200, -50, -20, 0, 0, 800, 600},
        {1600, 1200, 300, 200, 300, 200, 1100, 800},
        {1600, 1200, 900, 0, 800, 0, 1600, 600},
    };
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    for (const TCase& c : cases) {
        engine::CGameEngine::GetLevelData()->mMapWidth = c.width;
        engine::CGameEngine::GetLevelData()->mMapHeight = c.height;
        level.SetViewOrigin(c.x, c.y);
        EXPECT_EQ(level.mViewLeft, c.left) << c.x << "," << c.y << " on " << c.width;
        EXPECT_EQ(level.mViewTop, c.top) << c.x << "," << c.y << " on " << c.width;
        EXPECT_EQ(level.mViewRight, c.right) << c.x << "," << c.y << " on " << c.width;
        EXPECT_EQ(level.mViewBottom, c.bottom) << c.x << "," << c.y << " on " << c.width;
    }
}
