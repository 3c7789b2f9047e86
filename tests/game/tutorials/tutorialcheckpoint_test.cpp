// The tutorials' checkpoint record: its layout against an independent
// writer, the round trip, and records that do not fit the tutorials built.
#include "game/engine/serializablebuffer.h"
#include "game/tutorials/gmmanager.h"
#include "game/tutorials/tutorialsteps.h"
#include "tests/game/engine/enginefixture.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

// Gives each test a profile and the real tutorials, because a record lives in the row of the
// current profile and is loaded into steps that already exist. Store puts raw bytes where Load
// looks for them, and Saved reads back what the manager writes, so whole records can be compared
// byte for byte.
class TutorialCheckpointTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        tutorials::AddTutorials(Manager());
    }

    static engine::CTutorialManager& Manager() { return Engine().GetTutorials(); }
    // The cast is unchecked: the caller must name the class that really sits there. Both numbers
    // count from zero, and the index is the place in the tutorial rather than the number in the
    // class name, so CTutorial1Step10_0 is found at 0, 13.
    template <class Step>
    static Step& StepAt(int tutorial, int index)
    {
        return static_cast<Step&>(*Manager().GetTutorial(tutorial)->GetStep(index));
    }

    // A file that cannot be opened gives an empty string, not an error.
    static std::string Fixture(const char* name)
    {
        std::ifstream in(std::string(MQ_SOURCE_DIR) + "/tests/game/tutorials/fixtures/" + name + ".bin",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Store(const std::string& bytes)
    {
        // The base class has to be named here, since this method hides its Store.
        TEngineTest::Store().SetBinary("checkpoint_tutorials", bytes.data(), static_cast<int>(bytes.size()),
                                       Profiles().GetCurrentProfile()->GetRow(), false);
    }
    static bool Load()
    {
        engine::CSerializableBuffer buffer("checkpoint");
        return Manager().Load(buffer);
    }
    // What the manager would save now.
    static std::string Saved()
    {
        engine::CSerializableBuffer buffer("checkpoint");
        EXPECT_TRUE(Manager().Save(buffer));
        return Record("tutorials", Profiles().GetCurrentProfile()->GetRow());
    }
};

} // namespace

TEST_F(TutorialCheckpointTest, ARecordOfTheIndependentWriterLoadsAndSavesByteForByte)
{
    const std::string written = Fixture("t2_step6");
    ASSERT_EQ(written.size(), 131u);
    Store(written);
    ASSERT_TRUE(Load());

    EXPECT_TRUE(Manager().IsRunning());
    EXPECT_EQ(Manager().GetTutorialNumber(), 1);
    EXPECT_EQ(Manager().GetStepIndex(), 6);
    // The tutorial's own index, the manager's step index and the game master's current step are
    // separate values; a load has to bring all three to the same step.
    EXPECT_EQ(Manager().GetTutorial(1)->mIndex, 6);
    EXPECT_EQ(Manager().GetGameMaster().GetCurrentStep(), Manager().GetTutorial(1)->GetStep(6));
    EXPECT_EQ(tutorials::CTutorial2Step06_0::sWorkStarted, 2);
    EXPECT_EQ(tutorials::CTutorial2Step06_0::sStructuresLeft, 2);
    EXPECT_EQ(StepAt<tutorials::CTutorial1Step10_0>(0, 13).mGardenSends, 1);
    EXPECT_TRUE(tutorials::CTutorial3Step01_0::sHadQuality);
    EXPECT_TRUE(StepAt<tutorials::CTutorial4Step01_0>(3, 0).mPlanningRoomDone);
    EXPECT_FALSE(StepAt<tutorials::CTutorial4Step01_0>(3, 0).mGardenerRoomDone);

    EXPECT_EQ(Saved(), written);
}

TEST_F(TutorialCheckpointTest, TheRecordSavedInTutorialTwoStepSixRoundTrips)
{
    // Selection counts tutorials from one, while the manager counts from zero: 2 here is tutorial
    // 1 below.
    Engine().SelectTutorial(2);
    Engine().Update();
    engine::CTutorial& second = *Manager().GetTutorial(1);
    // Six advances bring the tutorial to the step that counts placements.
    for (int step = 0; step < 6; ++step)
        second.GetStep(second.mIndex)->Advance();
    // The manager takes over the tutorial's index during an update, so the six advances show in
    // GetStepIndex only after this one.
    Engine().Update();
    ASSERT_EQ(Manager().GetStepIndex(), 6);
    tutorials::CTutorial2Step06_0::sWorkStarted = 1;
    StepAt<tutorials::CTutorial2Step06_0>(1, 6).mPlaced = 1;
    StepAt<tutorials::CTutorial4Step02_1>(3, 2).mChateauStepDone = true;

    const std::string saved = Saved();
    EXPECT_EQ(saved.size(), 131u);
    // The saved values are changed before the load, so a load that did nothing would be noticed.
    // The placements go from 1 to 2, and a 2 afterwards shows that the load left them alone.
    tutorials::CTutorial2Step06_0::sWorkStarted = 0;
    StepAt<tutorials::CTutorial4Step02_1>(3, 2).mChateauStepDone = false;
    StepAt<tutorials::CTutorial2Step06_0>(1, 6).mPlaced = 2;
    Engine().SelectTutorial(1);
    ASSERT_TRUE(Load());
    EXPECT_EQ(tutorials::CTutorial2Step06_0::sWorkStarted, 1);
    EXPECT_TRUE(StepAt<tutorials::CTutorial4Step02_1>(3, 2).mChateauStepDone);
    // Placements are not part of the record.
    EXPECT_EQ(StepAt<tutorials::CTutorial2Step06_0>(1, 6).mPlaced, 2);
    EXPECT_EQ(Saved(), saved);
}

TEST_F(TutorialCheckpointTest, ARecordOfTutorialFourStepZeroRestoresExactlyTheFlagItHeld)
{
    Store(Fixture("t4_step0"));
    ASSERT_TRUE(Load());
    EXPECT_EQ(Manager().GetTutorialNumber(), 3);
    EXPECT_TRUE(StepAt<tutorials::CTutorial4Step01_0>(3, 0).mPlanningRoomDone);
    EXPECT_FALSE(StepAt<tutorials::CTutorial4Step01_0>(3, 0).mGardenerRoomDone);
    // Tutorials that are not running are in the record as well: the third one comes back finished,
    // at index 9.
    EXPECT_TRUE(Manager().GetTutorial(2)->mFinished);
    EXPECT_EQ(Manager().GetTutorial(2)->mIndex, 9);
}

TEST_F(TutorialCheckpointTest, RecordsThatDoNotFitLeaveTheManagerAsItWas)
{
    Engine().SelectTutorial(3);
    Engine().Update();
    // Values in two other tutorials are set on purpose, so that a record applied halfway before
    // its refusal would change what Saved returns.
    StepAt<tutorials::CTutorial1Step10_0>(0, 13).mGardenSends = 1;
    tutorials::CTutorial2Step06_0::sStructuresLeft = 1;
    const std::string before = Saved();
    const gamemaster::GMTutorial* current = Manager().GetGameMaster().GetCurrentStep();

    for (const char* name :
         {"bad_tutorial_count", "bad_step_count", "bad_tutorial_number", "bad_negative_number", "bad_step_index",
          "bad_negative_step_index", "bad_step_index_without_tutorial", "bad_tutorial_index",
          "bad_negative_tutorial_index", "bad_position", "bad_step_id", "truncated_last_byte",
          "truncated_in_tutorial", "truncated_header"}) {
        const std::string damaged = Fixture(name);
        // A missing fixture would be refused too and look like a pass, so it is ruled out first.
        ASSERT_FALSE(damaged.empty()) << name;
        // Saved writes over the stored record, so each damaged one is stored right before its
        // load.
        Store(damaged);
        EXPECT_FALSE(Load()) << name;
        EXPECT_EQ(Saved(), before) << name;
        EXPECT_EQ(Manager().GetGameMaster().GetCurrentStep(), current) << name;
    }
    // The first update after a refused record is not skipped.
    Manager().GetTutorial(2)->GetStep(0)->Advance();
    // A load that succeeds makes the next update do nothing. If a refused one left that mark
    // behind, the step index would still be 0 below.
    Engine().Update();
    EXPECT_EQ(Manager().GetStepIndex(), 1);
}

TEST_F(TutorialCheckpointTest, AMissingRecordLeavesTheManagerAsItWas)
{
    Engine().SelectTutorial(4);
    const std::string before = Saved();
    // Null data of length zero stands for no record. It is written after Saved, which would
    // otherwise put a good one in its place.
    TEngineTest::Store().SetBinary("checkpoint_tutorials", nullptr, 0, Profiles().GetCurrentProfile()->GetRow(),
                                   false);
    EXPECT_FALSE(Load());
    EXPECT_EQ(Saved(), before);
}
