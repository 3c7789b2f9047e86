// The tutorial manager with a made-up tutorial: when steps start, which
// events pass, when the screens hear of it, and how a load resumes it.
#include "game/engine/customevent.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/observer.h"
#include "game/engine/serializablebuffer.h"
#include "game/tutorials/gmmanager.h"
#include "tests/game/engine/enginefixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tutorials;

// The tests drive the manager from two sides: Post sends an event and returns whether it may pass,
// Frame runs one engine update and returns which of these three bits it raised. The bits show what
// the screens are told, and the log the steps share shows which of them were updated or started,
// and in what order.
constexpr uint32_t kStarted = engine::CGameEngineChanges::kTutorialStepStarted;
constexpr uint32_t kEnded = engine::CGameEngineChanges::kTutorialEnded;
constexpr uint32_t kNotify = engine::CGameEngineChanges::kTutorialNotify;

// A step that allows one code besides the neutral ones and waits for
// another, which it answers with a set answer and a set number of advances.
class TFakeStep : public engine::CTutorialStep {
public:
    // The steps share one log by reference, so their entries stand in the order of the calls. Ids
    // are written in decimal: 0x10, 0x20 and 0x30 appear as 16, 32 and 48.
    TFakeStep(int32_t id, std::vector<std::string>& log) : CTutorialStep(id), mLog(log) {}

    void Update(float) override { mLog.push_back("update " + std::to_string(mId)); }
    void OnStart() override { mLog.push_back("start " + std::to_string(mId)); }
    // The return value of 1 consumes the event at the game master in every case; whether the game
    // may go on with it is a separate answer, given through SetEventResult.
    int OnEvent(const gamemaster::GMEvent& event) override
    {
        bool allowed = engine::IsTutorialNeutralEvent(event) || event.mCode == mAllowedCode;
        // The awaited code overrides the answer found so far, even for a neutral event.
        if (event.mCode == mAwaitedCode) {
            allowed = mAwaitedAnswer;
            for (int advance = 0; advance < mAdvances; ++advance)
                Advance();
        }
        // Set after the advances, so a notify asked for by the same event is not yet pending while
        // they run.
        SetEventResult(allowed, event.mCode == mNotifyCode);
        return 1;
    }

    int32_t mAllowedCode = 0;
    int32_t mAwaitedCode = 0;
    bool mAwaitedAnswer = true;
    int mAdvances = 1;
    int32_t mNotifyCode = 0;
    std::vector<std::string>& mLog;
};

class TFlagObserver : public patterns::IObserver {
public:
    // The bits are gathered rather than replaced, since one frame may notify more than once.
    void Notify(const engine::CGameEngineChanges& changes) override { mFlags |= changes.mFlags; }
    uint32_t mFlags = 0;
};

class TutorialManagerTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        // The engine gets a plain pointer to a member of this fixture, so TearDown has to detach
        // it before the fixture goes.
        Engine().Attach(&mObserver);
        // A step count of three; the first two steps are what most tests use.
        auto tutorial = std::make_unique<engine::CTutorial>(3);
        for (int32_t id : {0x10, 0x20, 0x30}) {
            auto step = std::make_unique<TFakeStep>(id, mLog);
            // The tutorial will own the step; this pointer is kept so that tests can change its
            // settings, and it is good only as long as the tutorial exists.
            mSteps.push_back(step.get());
            tutorial->AddStep(std::move(step));
        }
        Manager().AddTutorial(std::move(tutorial));
        mSteps[0]->mAllowedCode = kEventPickUpWorkers;
        mSteps[0]->mAwaitedCode = kEventButtonPressed;
        mSteps[1]->mAwaitedCode = kEventStepFinished;
        mSteps[2]->mAwaitedCode = kEventLevelWon;
    }
    void TearDown() override
    {
        Engine().Detach(&mObserver);
        TEngineTest::TearDown();
    }

    static engine::CTutorialManager& Manager() { return Engine().GetTutorials(); }
    // The tutorial bits one engine frame raised.
    uint32_t Frame()
    {
        // Drops what earlier calls gathered, so the result belongs to this frame alone.
        mObserver.mFlags = 0;
        AdvanceManualTime(20);
        Engine().Update();
        return mObserver.mFlags & (kStarted | kEnded | kNotify);
    }
    // True means that the event may pass, not that a step was waiting for it.
    static bool Post(int32_t code) { return Engine().DispatchEvent(tutorials::CCustomEvent(code, nullptr)); }
    static int Index() { return Manager().GetTutorial(0)->mIndex; }

    TFlagObserver mObserver;
    std::vector<std::string> mLog;
    std::vector<TFakeStep*> mSteps;
};

} // namespace

TEST_F(TutorialManagerTest, ARunFromSelectionToItsEnd)
{
    Engine().SelectTutorial(1);
    // Selecting starts nothing by itself; the step starts in the next frame.
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(Frame(), kStarted);
    // The game master's update reaches the step before it is started.
    EXPECT_EQ(mLog, (std::vector<std::string>{"update 16", "start 16"}));
    EXPECT_EQ(Frame(), 0u);

    // The three answers of a step: a foreign code is refused, its allowed code passes, and a
    // neutral event passes too.
    EXPECT_FALSE(Post(kEventHire));
    EXPECT_TRUE(Post(kEventPickUpWorkers));
    EXPECT_TRUE(Post(kEventStructureEntered));
    EXPECT_EQ(Index(), 0);
    EXPECT_TRUE(Post(kEventButtonPressed));
    EXPECT_EQ(Index(), 1);
    // The tutorial has moved on, but the manager follows in its next update.
    EXPECT_EQ(Manager().GetStepIndex(), 0);
    // The step the tutorial moved to hears the events at once; the screens
    // hear of it in the next frame.
    EXPECT_FALSE(Post(kEventButtonPressed));
    EXPECT_EQ(Frame(), kStarted);
    EXPECT_EQ(Manager().GetStepIndex(), 1);
    EXPECT_EQ(mLog.back(), "start 32");

    // The last advance is answered with that step's answer.
    mSteps[1]->mAdvances = 2;
    mSteps[1]->mAwaitedAnswer = false;
    EXPECT_FALSE(Post(kEventStepFinished));
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_TRUE(Manager().GetTutorial(0)->mFinished);
    EXPECT_EQ(Index(), 2);
    EXPECT_EQ(Frame(), kEnded);
    EXPECT_EQ(Frame(), 0u);
    // With no tutorial running, the code refused at the start now passes.
    EXPECT_TRUE(Post(kEventHire));
    EXPECT_EQ(mLog.back(), "start 32");
}

TEST_F(TutorialManagerTest, TwoAdvancesInOneFrameStartOnlyTheStepReachedLast)
{
    Engine().SelectTutorial(1);
    Frame();
    // The index goes from 0 over 1 to 2 within one event, so the step with id 0x20 gets neither an
    // update nor a start.
    mSteps[0]->mAdvances = 2;
    EXPECT_TRUE(Post(kEventButtonPressed));
    EXPECT_EQ(Frame(), kStarted);
    EXPECT_EQ(mLog, (std::vector<std::string>{"update 16", "start 16", "update 48", "start 48"}));
    EXPECT_EQ(Manager().GetStepIndex(), 2);
}

TEST_F(TutorialManagerTest, SwitchedOffTutorialsAllowEverythingAndRaiseNothing)
{
    // Switched off before the selection, so no step hears an event or an update.
    Profiles().GetCurrentProfile()->SetInt("tutsenabled", 0);
    Engine().SelectTutorial(1);
    for (int32_t code : {kEventButtonPressed, kEventHire, kEventStepFinished, kEventLevelWon})
        EXPECT_TRUE(Post(code)) << code;
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(Frame(), 0u);
    EXPECT_TRUE(mLog.empty());
    EXPECT_EQ(Index(), 0);
}

TEST_F(TutorialManagerTest, APendingNotifyDelaysTheFlagsAndBlocksAdvancing)
{
    Engine().SelectTutorial(1);
    Frame();
    mSteps[0]->mNotifyCode = kEventPickUpWorkers;
    EXPECT_TRUE(Post(kEventPickUpWorkers));
    // The event is allowed, but its advance is dropped while the notify waits. It is not made up
    // for later: the button has to be posted again below.
    EXPECT_TRUE(Post(kEventButtonPressed));
    EXPECT_EQ(Index(), 0);
    EXPECT_EQ(Frame(), kNotify);

    // Once raised, the step may advance; the start waits a frame as usual.
    EXPECT_TRUE(Post(kEventButtonPressed));
    EXPECT_EQ(Index(), 1);
    // Now a notify is asked for while the start of step 1 is still due. The notify goes out alone
    // first, and the start follows one frame later.
    mSteps[1]->mNotifyCode = kEventStructureEntered;
    EXPECT_TRUE(Post(kEventStructureEntered));
    EXPECT_EQ(Frame(), kNotify);
    EXPECT_EQ(Frame(), kStarted);
    EXPECT_EQ(Manager().GetStepIndex(), 1);
}

TEST_F(TutorialManagerTest, WithoutATutorialOrWhilePausedEverythingPasses)
{
    for (int32_t code : {kEventButtonPressed, kEventHire})
        EXPECT_TRUE(Post(code)) << code;
    EXPECT_EQ(Frame(), 0u);

    Engine().SelectTutorial(1);
    Frame();
    // A time limit and a goal out of reach keep the level from being over after the reset. The two
    // checks below make sure that the pause alone is what lets the event through.
    engine::CGameEngine::GetLevelData()->mTimer.mLastMonth = 1;
    engine::CGameEngine::GetLevelData()->mTimer.mMonthDuration = 60;
    SetUnreachableGoal();
    engine::CGameEngine::GetLevel()->Reset();
    ASSERT_TRUE(Engine().GetClock().IsPaused());
    ASSERT_FALSE(engine::CGameEngine::GetLevel()->IsOver());
    // The paused clock lets the event through before the step sees it.
    EXPECT_TRUE(Post(kEventButtonPressed));
    // The awaited button passed without an advance, so the step did not hear it.
    EXPECT_EQ(Index(), 0);
    Engine().ResumeGame();
    EXPECT_FALSE(Post(kEventHire));
    EXPECT_TRUE(Post(kEventButtonPressed));
    EXPECT_EQ(Index(), 1);

    Engine().SelectTutorial(-1);
    EXPECT_TRUE(Post(kEventHire));
    EXPECT_EQ(Frame(), 0u);
}

TEST_F(TutorialManagerTest, SelectingAnUnknownTutorialSelectsNone)
{
    Engine().SelectTutorial(1);
    Frame();
    // Only one tutorial was added, so 3 is out of range. The running one is dropped, not kept.
    Engine().SelectTutorial(3);
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_EQ(Manager().GetTutorialNumber(), -1);
    EXPECT_EQ(Manager().GetGameMaster().GetCurrentStep(), nullptr);
    EXPECT_TRUE(Post(kEventHire));
}

TEST_F(TutorialManagerTest, TheUpdateAfterALoadIsSilentAndTheRunGoesOnWhereItWasSaved)
{
    Engine().SelectTutorial(1);
    Frame();
    Post(kEventButtonPressed);
    Frame();
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(Manager().Save(buffer));

    // Deselecting first means that the running state checked below can come only from the load.
    Engine().SelectTutorial(-1);
    ASSERT_TRUE(Manager().Load(buffer));
    EXPECT_TRUE(Manager().IsRunning());
    EXPECT_EQ(Manager().GetStepIndex(), 1);
    EXPECT_EQ(Manager().GetGameMaster().GetCurrentStep(), mSteps[1]);
    mLog.clear();
    EXPECT_EQ(Frame(), 0u);
    EXPECT_TRUE(mLog.empty());
    // The second frame updates the step again but logs no start: a step resumed from a record is
    // not started a second time.
    EXPECT_EQ(Frame(), 0u);
    EXPECT_EQ(mLog, (std::vector<std::string>{"update 32"}));
    EXPECT_TRUE(Post(kEventStepFinished));
    EXPECT_EQ(Frame(), kStarted);
    EXPECT_EQ(mLog.back(), "start 48");
}
