// The game's play statistics as the game-state store sees them: a
// recording handler lists every key and value the metrics object sets, in
// order, while the engine's clock is driven by the manual time source.
#include "core/platform/gamestate.h"
#include "core/platform/settings.h"
#include "game/engine/customevent.h"
#include "game/engine/gameevent.h"
#include "game/metrics/metrics.h"
#include "game/tutorials/tutorialmanager.h"
#include "tests/game/engine/enginefixture.h"
#include "tests/game/engine/mapfixture.h"
#include "tests/game/engine/structureholderfake.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

class TRecordingHandler : public TGameStateHandler {
public:
    // Each call is kept as "key=value", so an empty value leaves a bare "key=". The return value
    // of false does not keep the store from holding the state, which the tests read back through
    // State.
    bool SetState(const TString& key, const TString& value) override
    {
        mKeys.push_back(std::string(key.CStr()) + "=" + value.CStr());
        return false;
    }
    Keys mKeys;
};

class MetricsTest : public TEngineApplicationTest {
protected:
    void SetUp() override
    {
        TEngineApplicationTest::SetUp();
        mRecorder = new TRecordingHandler;
        // Added before a test makes its metrics object, so the states set by the constructor are
        // recorded too.
        TGameState::Instance()->AddHandler(mRecorder);
        Engine().ResumeGame();
    }

    // Game time moves on by whole seconds.
    static void Advance(int seconds)
    {
        // The manual clock counts milliseconds: Advance(12) adds 12000 and then runs one engine
        // update, so the whole span passes in a single frame.
        AdvanceManualTime(seconds * 1000);
        Engine().Update();
    }
    // Hands the event straight to the metrics object and not to the engine, so tutorials and other
    // engine listeners do not see it. A test that needs them to react must use
    // Engine().DispatchEvent.
    void Post(int code, int amount = 0)
    {
        tutorials::CCustomEvent event(code, nullptr);
        event.mAmount = amount;
        mMetrics->OnEvent(event);
    }
    static std::string State(const char* key) { return TGameState::Instance()->GetState(key).CStr(); }
    // What was set since the last call.
    Keys Take()
    {
        // Swapping with an empty list also clears the recorder, so a bare Take() serves to drop
        // the states set by a test's preparation.
        Keys keys;
        keys.swap(mRecorder->mKeys);
        return keys;
    }

    TRecordingHandler* mRecorder = nullptr;
    // Made by each test and not in SetUp, because the constructor already reads the configuration
    // and the profile, which the test must set first.
    std::unique_ptr<metrics::CMetrics> mMetrics;
};

TEST_F(MetricsTest, ConstructionDeclaresTheSessionAndTheProgressBlocks)
{
    SetConfig("version", "1.0.2");
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Profiles().GetCurrentProfile()->SetInt("reached", 7);
    mMetrics = std::make_unique<metrics::CMetrics>();
    // The order is part of the check. LastLevel is set twice: first to 0, then to the 7 read from
    // the profile's "reached". SessionTime starts at 1 while the other timers start at 0.
    Keys expected = {"VersionNumber=1.0.2",   "LastLevel=0",          "LevelNumber=0",
                     "LastLevel=7",           "SessionTime=1",        "LevelPlayTime=0",
                     "MainMenuScreenTime=0",  "ComicScreenTime=0",    "HelpScreenTime=0",
                     "MetaMapScreenTime=0"};
    // Each mark adds four entries, so the full list is 10 + 4 * 4 = 26 long.
    for (const char* minutes : {"15", "30", "45", "59"}) {
        const std::string name = std::string("Progress-") + minutes;
        expected.push_back(std::string("begin-elapsed(") + minutes + ")=" + name);
        expected.push_back("add-state=LastLevel");
        expected.push_back("add-timer=LevelPlayTime");
        expected.push_back(std::string("end-elapsed(") + minutes + ")=" + name);
    }
    EXPECT_EQ(Take(), expected);
}

TEST_F(MetricsTest, WithoutAProfileTheLastLevelStaysZero)
{
    mMetrics = std::make_unique<metrics::CMetrics>();
    const Keys keys = Take();
    ASSERT_GE(keys.size(), 4u);
    // With no profile the second LastLevel entry is missing, so SessionTime moves up from index 4
    // to index 3.
    EXPECT_EQ(keys[1], "LastLevel=0");
    EXPECT_EQ(keys[3], "SessionTime=1");
}

TEST_F(MetricsTest, CountersAndScreenTimersFollowTheirEvents)
{
    mMetrics = std::make_unique<metrics::CMetrics>();
    // Opening a level sets the counters to 0, which construction does not do, so the totals below
    // start from a known value.
    Post(tutorials::kEventLevelOpened);
    struct Case {
        int mCode;
        int mValue;
        const char* mKey;
        const char* mAfter;
    };
    // The cases share one metrics object and must stay in this order, since values build up from
    // row to row: upgrades for 150 and umbrellas for 50 add up to 200 under the same key. Screen
    // timers read 1 while their screen is open and 0 once it closes.
    const Case cases[] = {
        {tutorials::kEventNoWorkerFree, 0, "BuildClickNoWorker", "1"},
        {tutorials::kEventNoWorkerFree, 0, "BuildClickNoWorker", "2"},
        {tutorials::kEventUpgradeBought, 150, "MoneySpentUpgrades", "150"},
        {tutorials::kEventUmbrellasBought, 50, "MoneySpentUpgrades", "200"},
        {tutorials::kEventDropWithoutMaterials, 0, "BuildClickNoMaterials", "1"},
        {tutorials::kEventMaterialBought, 75, "MoneySpentMaterials", "75"},
        {tutorials::kEventNotAffordable, 0, "InsufficientMoney", "1"},
        {tutorials::kEventMainMenuOpened, 0, "MainMenuScreenTime", "1"},
        {tutorials::kEventMainMenuClosing, 0, "MainMenuScreenTime", "0"},
        {tutorials::kEventStoryStarts, 0, "ComicScreenTime", "1"},
        {tutorials::kEventStoryEnds, 0, "ComicScreenTime", "0"},
        {tutorials::kEventHelpShown, 0, "HelpScreenTime", "1"},
        {tutorials::kEventHelpHidden, 0, "HelpScreenTime", "0"},
        {tutorials::kEventProgressMapShown, 0, "MetaMapScreenTime", "1"},
        {tutorials::kEventProgressMapHidden, 0, "MetaMapScreenTime", "0"},
        {tutorials::kEventQuitConfirmed, 0, "SessionTime", "0"},
        {tutorials::kEventMainWindowCreated, 0, "SessionTime", "1"},
    };
    for (const Case& c : cases) {
        Post(c.mCode, c.mValue);
        EXPECT_EQ(State(c.mKey), c.mAfter) << c.mCode;
    }
    Take();
    // Event codes the metrics have no use for must set no state at all, not even an unchanged one.
    Post(1099);
    Post(tutorials::kEventButtonPressed);
    EXPECT_TRUE(Take().empty());
}

TEST_F(MetricsTest, PlacementsRaiseTheMultiTaskHighMark)
{
    mMetrics = std::make_unique<metrics::CMetrics>();
    Post(tutorials::kEventLevelOpened);
    // Nothing finishes in between, so the current count and its high mark rise together to 3.
    for (int i = 0; i < 3; ++i)
        Post(tutorials::kEventStructurePlaced);
    EXPECT_EQ(State("MultiTask"), "3");
    EXPECT_EQ(State("MaxMultiTask"), "3");
}

TEST_F(MetricsTest, LevelStartResetsTheLevelCountersButNotTheSession)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Profiles().GetCurrentProfile()->SetInt("reached", 4);
    mMetrics = std::make_unique<metrics::CMetrics>();
    Post(tutorials::kEventLevelOpened);
    // These three events give several counters a value other than zero, so the zeros expected
    // after the second opening prove a real reset.
    Post(tutorials::kEventNoWorkerFree);
    Post(tutorials::kEventStructurePlaced);
    Post(tutorials::kEventMaterialBought, 40);
    Advance(12);
    Take();
    Post(tutorials::kEventLevelOpened);
    // The three Initial times take the game time in whole seconds, 12 after Advance(12), and
    // LastLevel is read again from the profile. SessionTime is absent from the list, which shows
    // that its timer runs on across levels.
    EXPECT_EQ(Take(), (Keys{"LevelPlayTime=1",         "TutorialEnd=0",         "FinalMoney=0",
                            "FinalIncome=0",           "NobleAppeal=0",         "MoneySpentMaterials=0",
                            "MoneySpentUpgrades=0",    "InsufficientMoney=0",   "BuildClickNoWorker=0",
                            "BuildClickNoMaterials=0", "MaxMultiTask=0",        "NoValidClicks=0",
                            "LastLevel=4",             "InitialPlayTime=12",    "InitialClickTime=12",
                            "InitialDragTime=12",      "MultiTask=0"}));
    EXPECT_EQ(State("SessionTime"), "1");
}

TEST_F(MetricsTest, InvalidClicksCloserThanFiveSecondsOnlyMoveTheirTime)
{
    for (const auto& [code, key] :
         {std::pair{tutorials::kEventPlacementBlocked, "InitialClickTime"},
          std::pair{tutorials::kEventNoValidTarget, "InitialDragTime"}}) {
        // A fresh object for each kind of invalid click. Opening the level below also returns
        // NoValidClicks to 0, so both passes expect a count of 1.
        mMetrics = std::make_unique<metrics::CMetrics>();
        Engine().StartLevel();
        Engine().GetLevel()->mLevelNumber = 9;
        Advance(10);
        Post(tutorials::kEventLevelOpened);
        // Opening the level set the time to measure from, so this click comes 3 seconds later,
        // inside the five-second limit. It is not counted, but it becomes the new time to measure
        // from.
        Advance(3);
        const std::string moved = std::to_string(static_cast<int>(Engine().GetClock().GetGameTime()));
        Take();
        Post(code);
        EXPECT_EQ(Take(), Keys{std::string(key) + "=" + moved}) << key;
        // The gap runs from the moved time, so it is 6 seconds and not the 9 since the level
        // opened. That is over the limit: the click is counted and the block carries the 6.
        Advance(6);
        Post(code);
        EXPECT_EQ(Take(), (Keys{"NoValidClicks=1", "LevelNumber=9", "begin-status=NoValidClicks",
                                "add-state=LevelNumber", "add-value=6", "end-status=NoValidClicks"}))
            << key;
        // The time a block was written for stays.
        EXPECT_EQ(State(key), moved) << key;
    }
}

TEST_F(MetricsTest, LevelCompleteBlockCarriesTheLevelsResult)
{
    // The position in this list is the expected EndState, from 0 for a result without a seal to 4
    // for a restart. Reordering the codes breaks the check.
    const int codes[] = {tutorials::kEventResultWithoutSeal, tutorials::kEventResultWithSeal,
                         tutorials::kEventResultLost, tutorials::kEventQuitDuringLevel,
                         tutorials::kEventLevelRestarted};
    for (int i = 0; i < 5; ++i) {
        mMetrics = std::make_unique<metrics::CMetrics>();
        Engine().StartLevel();
        Engine().GetLevel()->mLevelNumber = 3;
        Engine().GetLevel()->AddAppeal(21);
        Post(tutorials::kEventLevelOpened);
        Advance(30);
        Take();
        Post(codes[i]);
        const Keys keys = Take();
        ASSERT_GE(keys.size(), 4u);
        // The level's timer is stopped before anything else is set, while PlayTime still reports
        // the full 30 seconds.
        EXPECT_EQ(keys[0], "LevelPlayTime=0");
        EXPECT_EQ(State("EndState"), std::to_string(i)) << codes[i];
        EXPECT_EQ(State("LevelNumber"), "3");
        EXPECT_EQ(State("PlayTime"), "30");
        EXPECT_EQ(State("NobleAppeal"), "21");
        // No tutorial was selected for this level, which is reported as -1.
        EXPECT_EQ(State("TutorialEnd"), "-1");
        // The block is the last thing written: a begin entry, 17 states and an end entry make 19.
        // A state added to the block changes this number as well as the list.
        const Keys block(keys.end() - 19, keys.end());
        EXPECT_EQ(block, (Keys{"begin-status=LevelComplete", "add-state=LevelNumber", "add-state=PlayTime",
                               "add-state=EndState", "add-state=TutorialEnd", "add-state=FinalMoney",
                               "add-state=FinalIncome", "add-state=NobleAppeal", "add-state=MoneySpentMaterials",
                               "add-state=MoneySpentUpgrades", "add-state=InsufficientMoney",
                               "add-state=NumBuilders", "add-state=NumDrafters", "add-state=NumGardeners",
                               "add-state=NumSculptors", "add-state=BuildClickNoWorker",
                               "add-state=BuildClickNoMaterials", "add-state=MaxMultiTask",
                               "end-status=LevelComplete"}));
    }
}

// A one-step tutorial that ends on the level's first placement.
class TEndingStep : public engine::CTutorialStep {
public:
    TEndingStep() : CTutorialStep(0x10) {}
    int OnEvent(const gamemaster::GMEvent& event) override
    {
        // Advance here is the tutorial step's own method, not the fixture's clock helper. With no
        // step after this one, it ends the tutorial.
        if (event.mCode == tutorials::kEventStructurePlaced)
            Advance();
        SetEventResult(true, false);
        return 1;
    }
};

TEST_F(MetricsTest, TutorialEndTellsWhetherTheLevelsTutorialRanToItsEnd)
{
    // TutorialEnd has three outcomes: 0 when the tutorial ran to its end, 1 when it was still
    // running at the result, and -1 when there was none to run. A selected tutorial that the
    // player's setting turns off counts as none.
    enum class Tutorial { None, Running, Ended, TurnedOff };
    const struct {
        Tutorial mTutorial;
        const char* mExpected;
    } cases[] = {
        {Tutorial::None, "-1"},
        {Tutorial::Running, "1"},
        {Tutorial::Ended, "0"},
        {Tutorial::TurnedOff, "-1"},
    };
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    auto tutorial = std::make_unique<engine::CTutorial>(1);
    tutorial->AddStep(std::make_unique<TEndingStep>());
    Engine().GetTutorials().AddTutorial(std::move(tutorial));
    for (const auto& c : cases) {
        engine::CTutorialManager& manager = Engine().GetTutorials();
        Profiles().GetCurrentProfile()->SetInt("tutsenabled", c.mTutorial == Tutorial::TurnedOff ? 0 : 1);
        // The manager takes up the profile's "tutsenabled" through this call, so it has to follow
        // the SetInt above.
        manager.ReadEnabledSetting();
        manager.SelectTutorial(c.mTutorial == Tutorial::None ? -1 : 0);
        mMetrics = std::make_unique<metrics::CMetrics>();
        Engine().StartLevel();
        Post(tutorials::kEventLevelOpened);
        Engine().Update();
        if (c.mTutorial == Tutorial::Ended) {
            // Sent through the engine because the tutorial step must receive it; Post would reach
            // only the metrics object.
            Engine().DispatchEvent(
                tutorials::CCustomEvent(tutorials::kEventStructurePlaced, nullptr));
            ASSERT_FALSE(manager.IsRunning());
        }
        Post(tutorials::kEventResultWithoutSeal);
        EXPECT_EQ(State("TutorialEnd"), c.mExpected) << static_cast<int>(c.mTutorial);
    }
}

TEST_F(MetricsTest, SessionAndDisabledBlocks)
{
    ASSERT_TRUE(Profiles().CreateProfile("Ann"));
    Profiles().GetCurrentProfile()->SetInt("reached", 5);
    mMetrics = std::make_unique<metrics::CMetrics>();
    Engine().StartLevel();
    Engine().GetLevel()->mLevelNumber = 2;
    // These 4 seconds pass before the level opens and must not count: the blocks below expect a
    // PlayTime of 20, not 24.
    Advance(4);
    Post(tutorials::kEventLevelOpened);
    Advance(20);
    Take();
    Post(tutorials::kEventQuitConfirmed);
    // The session timer is stopped before the block is written. The closing value of 5 matches the
    // "reached" number stored in the profile.
    EXPECT_EQ(Take(), (Keys{"SessionTime=0", "begin-status=SessionData", "add-state=VersionNumber",
                            "add-timer=SessionTime", "add-timer=LevelPlayTime", "add-timer=MainMenuScreenTime",
                            "add-timer=ComicScreenTime", "add-timer=HelpScreenTime", "add-timer=MetaMapScreenTime",
                            "add-value=5", "end-status=SessionData"}));
    // Both switches write the same block under different names. LevelNumber and PlayTime are set
    // first, so that the block's entries refer to current values.
    for (const auto& [code, name] : {std::pair{tutorials::kEventTutorialsOff, "TutorialsDisabled"},
                                     std::pair{tutorials::kEventTipsOff, "TutorialTipsDisabled"}}) {
        Post(code);
        EXPECT_EQ(Take(), (Keys{"LevelNumber=2", "PlayTime=20", std::string("begin-status=") + name,
                                "add-state=LevelNumber", "add-timer=LevelPlayTime", "add-value=PlayTime",
                                std::string("end-status=") + name}))
            << name;
    }
    // Choosing a profile only reads its last level again; no timer or counter is touched.
    Post(tutorials::kEventProfileChosen);
    EXPECT_EQ(Take(), Keys{"LastLevel=5"});
}

TEST_F(MetricsTest, StalledBuildNamesTheStructureAndItsWholeSeconds)
{
    mMetrics = std::make_unique<metrics::CMetrics>();
    Engine().StartLevel();
    Engine().GetLevel()->mLevelNumber = 6;
    // The structure is entered directly in the level's data, which is enough for the metrics to
    // find a description by type id without a map or a real building.
    core::CStructure* structure = engine::CGameEngine::GetLevelData()->mStructures.TakeSlot();
    ASSERT_NE(structure, nullptr);
    structure->mId = core::MakeId("ST01");
    std::strcpy(structure->mDescription.mDescription, "Fountain");
    Take();
    // The first id belongs to the structure above, the second to none. The unknown id must still
    // produce the whole block, only with an empty name.
    for (const uint32_t id : {core::MakeId("ST01"), core::MakeId("ZZZZ")}) {
        tutorials::CCustomEvent event(tutorials::kEventConstructionStalled, nullptr);
        event.mTypeId = static_cast<int32_t>(id);
        // The fraction is cut off and not rounded: 41.9 is reported as 41.
        event.mSeconds = 41.9f;
        mMetrics->OnEvent(event);
        const Keys keys = Take();
        ASSERT_EQ(keys.size(), 6u);
        EXPECT_EQ(keys[0], "LevelNumber=6");
        EXPECT_EQ(keys[1], "begin-status=BuildProcessStalled");
        EXPECT_EQ(keys[2], "add-state=LevelNumber");
        EXPECT_EQ(keys[4], "add-value=41");
        EXPECT_EQ(keys[5], "end-status=BuildProcessStalled");
        // One comparison covers both ids: the name must be empty for ZZZZ and must not be empty
        // for ST01.
        EXPECT_EQ(keys[3] == "add-value=", id == core::MakeId("ZZZZ")) << keys[3];
    }
}

} // namespace

namespace {

// The same over a level map whose buildings finish in the frame after they
// start, with the application standing for the game-state store.
class MetricsOnTheMapTest : public TLevelMapTest {
protected:
    void SetUp() override
    {
        SetManualTime(1000000);
        // The application is created before the base class sets up the engine and the map, and
        // TearDown deletes it only after the base class has finished.
        mApplication = new TApplication(new TWinPlatform("--multiple", 1, true));
        mInFolder = std::make_unique<TCurrentFolder>(mFolder.Path());
        TLevelMapTest::SetUp();
        SetConfig("cheatmode", "1");
        Engine().SetInstantCompletion(true);
        EnableStructure(DefineStructure("HOUS", 2, 1, 1, {{1.0f, {}}}));
        StartMap();
        mMetrics = std::make_unique<metrics::CMetrics>();
    }
    void TearDown() override
    {
        // The metrics object goes first, while the engine and the application it works with still
        // exist.
        mMetrics.reset();
        TLevelMapTest::TearDown();
        WYFacebook::TFacebookManager::Shutdown();
        delete mApplication;
        mInFolder.reset();
    }
    static std::string State(const char* key) { return TGameState::Instance()->GetState(key).CStr(); }

    // Takes the working directory as it stands when the fixture is constructed, before SetUp runs.
    // Being declared ahead of mInFolder, it is also destroyed after it.
    TCurrentFolder mCurrent{std::filesystem::current_path()};
    std::unique_ptr<TCurrentFolder> mInFolder;
    TApplication* mApplication = nullptr;
    std::unique_ptr<metrics::CMetrics> mMetrics;
};

TEST_F(MetricsOnTheMapTest, ThreePlacedAndOneFinishedLeaveTwoAtWorkAndAHighMarkOfThree)
{
    mMetrics->OnEvent(tutorials::CCustomEvent(tutorials::kEventLevelOpened, nullptr));
    std::vector<engine::CLevelMapStructure*> placed;
    for (int x = 100; x <= 300; x += 100) {
        // The pointers are kept because the events below need a window on a particular building,
        // one unfinished and one finished.
        placed.push_back(Build(2, x, 300));
        mMetrics->OnEvent(tutorials::CCustomEvent(tutorials::kEventStructurePlaced, nullptr));
    }
    // A phase ending on a building still at work changes nothing.
    TFakeStructureWindow unfinished(placed[1]);
    mMetrics->OnEvent(unfinished.Event(tutorials::kEventStepFinished));
    Frame();
    ASSERT_TRUE(placed[0]->IsComplete());
    TFakeStructureWindow finished(placed[0]);
    // The count follows the reported events: three placements less one finished building leave 2,
    // whatever state the other two have reached. The high mark does not fall with it and stays at
    // 3.
    mMetrics->OnEvent(finished.Event(tutorials::kEventStepFinished));
    EXPECT_EQ(State("MultiTask"), "2");
    EXPECT_EQ(State("MaxMultiTask"), "3");
}

TEST_F(MetricsOnTheMapTest, TheLevelCompleteBlockCarriesMoneyIncomeAndTheShownWorkforce)
{
    // Money and income get different amounts, so a mix-up of the two fields would show. Opening
    // the level resets the reported states to 0 but leaves the budget alone, so 420 and 1300 must
    // be read when the result arrives.
    Level().mBudget.mMoney = 420;
    Level().mBudget.mEarned = 1300;
    mMetrics->OnEvent(tutorials::CCustomEvent(tutorials::kEventLevelOpened, nullptr));
    mMetrics->OnEvent(tutorials::CCustomEvent(tutorials::kEventResultWithoutSeal, nullptr));
    EXPECT_EQ(State("FinalMoney"), "420");
    EXPECT_EQ(State("FinalIncome"), "1300");
    // No support houses them yet.
    for (const char* key : {"NumBuilders", "NumDrafters", "NumGardeners", "NumSculptors"})
        EXPECT_EQ(State(key), "0") << key;
}

} // namespace
