// The tip manager and the twenty-one tips on a small level under the manual
// clock: which situations make each tip ask to be shown or closed, what the
// manager lets through, and the seen marks each tip reads.
#include "game/engine/customevent.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapobstacle.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workertyperesume.h"
#include "game/tutorials/tutorialtips.h"
#include "game/ui/level/levelstructure.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "tests/game/engine/mapfixture.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tutorials;

// The tests share one path: StartLevel leaves a single tip enabled on a fresh level, Post sends
// the event a tip waits for, and Frame moves the clock and reads these two flags to log what the
// tip asked for. A log entry such as show@40 joins the request with the game second, so one
// comparison covers what was asked, how often and when. The checkpoint tests at the end use a
// fixture of their own that needs no map.
constexpr uint32_t kShow = engine::CGameEngineChanges::kTipShow;
constexpr uint32_t kClose = engine::CGameEngineChanges::kTipClose;

// The helpers are public for the table rows' plays.
class TutorialTipsTest : public TLevelMapTest {
public:
    void SetUp() override
    {
        TLevelMapTest::SetUp();
        // A row of a table starts afresh over the profile made for the first.
        ASSERT_TRUE(Profiles().CreateProfile("Ann") || Profiles().GetCurrentProfile());
        const TPhase phase{10.0f, {Needs(kBuil)}};
        // The first phase costs five of the material, so a stock of 0 leaves a new chateau
        // waiting, and a stock of 5 is enough to end the shortage.
        mChateau = &DefineStructure("CHAT", 1, 2, 2, {TPhase{10.0f, {Needs(kBuil), Costs(kMt01, 5)}}, phase});
        mGarden = &DefineStructure("GRDN", 6, 1, 1, {phase});
        EnableStructure(*mChateau);
        EnableStructure(*mGarden);
        mRock = &DefineObstacle("ROCK", 1, 1, phase);
        // Hires nobody by itself: the tests hire the builders they need.
        mCamp = &DefineSupport("CAMP", 1, {TLevel{phase, 100, 0}});
        mSawmill = &DefineProcessing("SAWM", {phase});
        tutorials::AddTips(Tips());
    }
    void TearDown() override
    {
        // The windows and panels were given objects of the engine and go first, while those
        // objects still exist.
        mWindows.clear();
        mPanels.clear();
        TLevelMapTest::TearDown();
    }

    static engine::CTutorialTipManager& Tips() { return Engine().GetTips(); }
    // Finds a tip by id, which is not always the number in its class name: id 2 is CTutorialTip03,
    // and id 3 is the money tip with the text of number 02.
    static tutorials::CCustomTip& Tip(int32_t id) { return static_cast<tutorials::CCustomTip&>(*Tips().FindTip(id)); }

    // The level starts with or without an obstacle; only the tip with the
    // id takes part, after a reset as the level's set-up does it.
    void StartLevel(int32_t id, bool obstacle = true, bool camp = false)
    {
        if (obstacle)
            PlaceObstacle(*mRock, 40, 40);
        if (camp)
            PlaceSupport(*mCamp, true, 0);
        // Planks come from the sawmill the level offers.
        PlaceProcessing(*mSawmill, false);
        StartMap();
        // Six months in all, so half of the level's time is at month 3.0. The tip that watches the
        // time is tested around that value.
        Budget().mLastMonth = 6.0f;
        Budget().mMonthDuration = 60;
        Level().mOver = false;
        // Game time starts from zero, so the seconds in the log count from the start of the level.
        Engine().GetClock().Reset();
        // The order matters: all tips are switched off first, which would undo the enabling of the
        // one under test if it came later.
        Tips().DisableAllTips();
        Tips().ReadEnabledSetting();
        Tips().EnableTip(id, true);
        // Frame checks each reported tip against this id, so a test that changes the enabled tip
        // has to change it too.
        mId = id;
        mLog.clear();
    }

    // One engine frame of the tips after the time moved on; what the tip
    // under test asked for is logged with the game second it happened in.
    void Frame(int milliseconds = 125)
    {
        // The clock moves first, since the others work from its time. The tips come last, so that
        // they can react in the same frame to what the windows and the map have done.
        AdvanceManualTime(milliseconds);
        Engine().GetClock().Update();
        for (auto& window : mWindows)
            window->OnTimer();
        engine::CGameEngineChanges changes;
        Map().Update(changes, Engine().GetClock());
        Tips().Update(changes, Engine().GetClock());
        // The cast drops the fraction: a request at 40.0 s and one at 40.9 s are both logged as
        // 40.
        const int second = static_cast<int>(Engine().GetClock().GetGameTime());
        // A failed ASSERT leaves only this method, not the test that called it; the frame then
        // adds nothing to the log.
        for (engine::CTutorialTip* tip : changes.mChangedTips) {
            ASSERT_EQ(tip->mId, mId);
            ASSERT_TRUE(changes.mFlags & (kShow | kClose));
        }
        // A frame that lists the tip twice gets an entry of its own, so it cannot pass for a plain
        // show or close.
        if (changes.mChangedTips.size() == 2)
            mLog.push_back("show+close@" + std::to_string(second));
        else if (!changes.mChangedTips.empty())
            mLog.push_back(std::string(changes.mFlags & kShow ? "show@" : "close@") + std::to_string(second));
    }
    // Frames until the game time has passed the seconds.
    void RunTo(float seconds)
    {
        // Stops after the first frame that reaches the time, and does nothing if it has been
        // reached already. The clock has to be running, as the loop waits for game time to move.
        while (Engine().GetClock().GetGameTime() < seconds)
            Frame();
    }
    static bool Post(int32_t code, TWindow* window = nullptr, int32_t amount = 0)
    {
        tutorials::CCustomEvent event(code, window);
        // The amount is carried by the shortage of money; the other events leave it at 0.
        event.mAmount = amount;
        return Engine().DispatchEvent(event);
    }
    ui::CLevelStructure* Window(engine::CStructure* structure, const char* name)
    {
        auto window = std::make_unique<ui::CLevelStructure>();
        window->Init(structure, nullptr);
        window->SetName(name);
        window->MoveTo(0, 0);
        // The fixture keeps the window, so the returned pointer stays good while the list grows,
        // until the list is cleared.
        mWindows.push_back(std::move(window));
        return mWindows.back().get();
    }
    // The worker panel of the kind.
    TWindow* Panel(uint32_t kind)
    {
        auto panel = std::make_unique<ui::CMainPanelBuilding>();
        panel->mResume = Workers().FindTypeResume(kind);
        mPanels.push_back(std::move(panel));
        return mPanels.back().get();
    }
    engine::CLevelMapObstacle* Obstacle()
    {
        std::vector<engine::CLevelMapObstacle*> obstacles;
        Map().GetObstacles(&obstacles, true);
        // The levels here hold one obstacle at most, so the first will do; null means there is
        // none.
        return obstacles.empty() ? nullptr : obstacles[0];
    }

    core::CStructure* mChateau = nullptr;
    core::CStructure* mGarden = nullptr;
    const core::CObstacle* mRock = nullptr;
    // A reference to the engine's own counter, so a test sets the stock by assigning to it.
    static int32_t& Stock(const char* id) { return Engine().GetMaterial(core::MakeId(id))->mStock; }

    core::CSupport* mCamp = nullptr;
    core::CProcessing* mSawmill = nullptr;
    int32_t mId = 0;
    std::vector<std::string> mLog;
    std::vector<std::unique_ptr<ui::CLevelStructure>> mWindows;
    std::vector<std::unique_ptr<ui::CMainPanelBuilding>> mPanels;
};

using TLog = std::vector<std::string>;

} // namespace

// Every tip against the situations it watches: what it asks for, and when.
TEST_F(TutorialTipsTest, TipsAgainstTheirTriggers)
{
    // One row is one scenario on a fresh level. The labels begin with the number in the tip's text
    // name, which matches the id except in the first row: 02 has id 3.
    struct TRow {
        const char* mLabel;
        int32_t mId;
        bool mObstacle;
        std::function<void(TutorialTipsTest&)> mPlay;
        TLog mExpected;
    };
    const std::vector<TRow> rows = {
        {"02 asks on every shortage of money", 3, true,
         [](TutorialTipsTest& t) {
             t.Frame();
             Post(kEventNotAffordable, nullptr, 500);
             t.Frame();
             EXPECT_EQ(Tip(3).mValue, 500);
             // Two shortages within one frame make one request, and the later amount wins: 80, not
             // 70.
             Post(kEventNotAffordable, nullptr, 70);
             Post(kEventNotAffordable, nullptr, 80);
             t.Frame();
             EXPECT_EQ(Tip(3).mValue, 80);
         },
         {"show@0", "show@0"}},
        {"07 is quiet on the first rain, asks on later ones until umbrellas, which take it away", 7, true,
         [](TutorialTipsTest& t) {
             Post(kEventRainBegins);
             t.Frame();
             Post(kEventRainBegins);
             t.Frame();
             t.RunTo(3.0f);
             Post(kEventRainBegins);
             t.Frame();
             // The umbrellas and the fourth rain fall into one frame, and just the close comes
             // out: once they are bought, rain no longer makes the tip ask.
             Post(kEventUmbrellasBought);
             Post(kEventRainBegins);
             t.Frame();
         },
         {"show@0", "show@3", "close@3"}},
        {"06 asks on the first rain only", 6, true,
         [](TutorialTipsTest& t) {
             t.Frame();
             Post(kEventRainBegins);
             t.Frame();
             Post(kEventRainBegins);
             t.Frame();
         },
         {"show@0"}},
        {"06 asks for umbrellas, and goes once they are bought", 6, true,
         [](TutorialTipsTest& t) {
             Post(kEventRainBegins);
             t.Frame();
             t.RunTo(2.0f);
             Post(kEventUmbrellasBought);
             t.Frame();
         },
         {"show@0", "close@2"}},
        {"06 stays quiet once umbrellas are bought", 6, true,
         [](TutorialTipsTest& t) {
             // The close is asked for although the tip was not shown before; the rain after it in
             // the same frame adds no request.
             Post(kEventUmbrellasBought);
             Post(kEventRainBegins);
             t.Frame();
         },
         {"close@0"}},
        {"06 and 07 stay quiet while the workers have umbrellas, bought before the level was left", 7, true,
         [](TutorialTipsTest& t) {
             // Set on the workers themselves, with no event, as it would be when the purchase lies
             // before this level. Three rains are played because the tip ignores the first one
             // anyway.
             Workers().FindTypeResume(kGard)->mUmbrellas = true;
             for (int rain = 0; rain < 3; ++rain) {
                 Post(kEventRainBegins);
                 t.Frame();
             }
             Tips().DisableAllTips();
             Tips().EnableTip(6, true);
             // The tip under test changes in the middle of the level, so the id that Frame checks
             // follows.
             t.mId = 6;
             Post(kEventRainBegins);
             t.Frame();
         },
         {}},
        {"05 asks every 40 s until an obstacle finishes a step", 5, true,
         [](TutorialTipsTest& t) {
             // The tip has asked at 40 and 80 s. The finished step at 100 s stops it, so nothing
             // comes at 120 or 160.
             t.RunTo(100.0f);
             Post(kEventStepFinished, t.Window(t.Obstacle(), "rock"));
             t.RunTo(200.0f);
         },
         {"show@40", "show@80"}},
        {"05 never asks without obstacles", 5, false, [](TutorialTipsTest& t) { t.RunTo(100.0f); }, {}},
        {"04 asks in the first frame of a level with obstacles, once", 4, true,
         [](TutorialTipsTest& t) { t.RunTo(5.0f); }, {"show@0"}},
        {"04 never asks without obstacles", 4, false, [](TutorialTipsTest& t) { t.RunTo(5.0f); }, {}},
        {"08 asks on every refusal of workers", 8, true,
         [](TutorialTipsTest& t) {
             Post(kEventWorkersRefused);
             t.Frame();
             Post(kEventWorkersRefused);
             t.Frame();
         },
         {"show@0", "show@0"}},
        {"09 asks once past half of the level's time", 9, true,
         [](TutorialTipsTest& t) {
             // Exactly half, 3.0 of 6, is not enough; 3.5 is. The third frame is still past half
             // and shows that the tip does not repeat itself.
             Budget().mElapsedMonths = 3.0f;
             t.Frame();
             Budget().mElapsedMonths = 3.5f;
             t.Frame();
             t.Frame();
         },
         {"show@0"}},
        {"11 asks on every panel clicked without workers", 11, true,
         [](TutorialTipsTest& t) {
             Post(kEventNoWorkerFree);
             t.Frame();
             Post(kEventNoWorkerFree);
             t.Frame();
         },
         {"show@0", "show@0"}},
        {"11 goes once a worker of the panel's kind is free", 11, true,
         [](TutorialTipsTest& t) {
             // The panel is for builders. The gardener hired at 2 s changes nothing, and the
             // builder hired at 3 s closes the tip.
             Post(kEventNoWorkerFree, t.Panel(kBuil));
             t.RunTo(2.0f);
             Workers().HireWorkers(kGard, 1);
             t.RunTo(3.0f);
             Workers().HireWorkers(kBuil, 1);
             t.RunTo(4.0f);
         },
         {"show@0", "close@3"}},
        {"19 goes once the gardeners have picked a tree's fruit", 19, true,
         [](TutorialTipsTest& t) {
             t.RunTo(3.0f);
             Post(kEventFruitGameEnded);
             t.Frame();
         },
         {"show@2", "close@3"}},
        {"14 goes once the processing building's first product is made", 14, true,
         [](TutorialTipsTest& t) {
             Post(kEventProcessingFinished);
             t.RunTo(2.0f);
             // The material the sawmill makes goes up by one, which the tip takes as the first
             // product.
             Stock("MT05") += 1;
             t.RunTo(3.0f);
         },
         {"show@0", "close@2"}},
        {"14 asks on the first ready processing building only", 14, true,
         [](TutorialTipsTest& t) {
             t.RunTo(3.0f);
             Post(kEventProcessingFinished);
             t.Frame();
             Post(kEventProcessingFinished);
             t.Frame();
         },
         {"show@3"}},
        {"20 asks when the fruit game first ends, of the boost the catch started", 20, true,
         [](TutorialTipsTest& t) {
             Engine().GetWorkerManager()->StartProductivityBoost(6.0f, 0.5f);
             Post(kEventFruitGameEnded);
             // The second game ends with no boost before the tips are updated. The text and the
             // highlight must still be those of the first end, when the boost was 6.
             Engine().GetWorkerManager()->StartProductivityBoost(0.0f, 0.5f);
             Post(kEventFruitGameEnded);
             t.Frame();
             EXPECT_STREQ(Tip(20).mTextId.CStr(), "IDS_TUTORIAL_TIP_20");
             EXPECT_TRUE(Tip(20).mUseHighlight1);
         },
         {"show@0"}},
        {"20 after an empty basket tells of no boost and points at no meter", 20, true,
         [](TutorialTipsTest& t) {
             // With a boost of zero the tip picks its other text and drops the highlight.
             Engine().GetWorkerManager()->StartProductivityBoost(0.0f, 0.5f);
             Post(kEventFruitGameEnded);
             t.Frame();
             EXPECT_STREQ(Tip(20).mTextId.CStr(), "IDS_TUTORIAL_TIP_20_NONE");
             EXPECT_FALSE(Tip(20).mUseHighlight1);
         },
         {"show@0"}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.mLabel);
        // The test framework calls SetUp and TearDown once per test, so each row ends the engine
        // of the one before and builds its own. The last row is left to the framework.
        TearDown();
        SetUp();
        StartLevel(row.mId, row.mObstacle);
        row.mPlay(*this);
        EXPECT_EQ(mLog, row.mExpected);
    }
}

TEST_F(TutorialTipsTest, TheOnceAtTwoSecondsTipsAskExactlyOnce)
{
    // These tips share one pattern: a single request two seconds into the level, with no event
    // needed.
    for (int32_t id : {12, 13, 15, 16, 17, 19, 21}) {
        SCOPED_TRACE(id);
        TearDown();
        SetUp();
        StartLevel(id);
        // Just short of two seconds the log has to be empty; going on to 10 s then shows that the
        // request is not repeated.
        RunTo(1.8f);
        EXPECT_EQ(mLog, TLog{});
        RunTo(10.0f);
        EXPECT_EQ(mLog, TLog{"show@2"});
        // A new level asks again.
        mLog.clear();
        // The engine and the tip objects stay the same here, so it is the new start of the level
        // that has to let the tip ask again.
        StartLevel(id);
        RunTo(3.0f);
        EXPECT_EQ(mLog, TLog{"show@2"});
    }
}

// The skunk's tip waits for the skunk, whenever it comes, speaks once a
// level however often it comes back, and goes with it.
TEST_F(TutorialTipsTest, TipEighteenAsksAtTheSkunksFirstArrival)
{
    StartLevel(18);
    // Well past the two seconds of the timed tips, to show that time alone does not bring this one
    // up.
    RunTo(5.0f);
    EXPECT_EQ(mLog, TLog{});
    Level().mSkunk.mPresent = true;
    RunTo(6.0f);
    EXPECT_EQ(mLog, TLog{"show@5"});
    // Shooed away, the skunk takes the tip with it.
    Level().mSkunk.mPresent = false;
    // The frames up to 7 s let the tip notice that the skunk has gone. When it comes back, no
    // second show follows.
    RunTo(7.0f);
    Level().mSkunk.mPresent = true;
    RunTo(8.0f);
    EXPECT_EQ(mLog, (TLog{"show@5", "close@6"}));

    mLog.clear();
    StartLevel(18);
    // Present from the start, the skunk brings the tip up in the very first frame.
    Level().mSkunk.mPresent = true;
    Frame();
    EXPECT_EQ(mLog, TLog{"show@0"});
}

TEST_F(TutorialTipsTest, TipTenAsksAfterThreeCompletionsWhileLittleIsUnderWork)
{
    StartLevel(10);
    engine::CLevelMapStructure* built = Build(6, 20, 20);
    ui::CLevelStructure* window = Window(built, "garden");
    mWindows.clear();
    // Completions counted from the events of complete structures only.
    auto complete = std::make_unique<ui::CLevelStructure>();
    complete->Init(built, nullptr);
    // The garden was only just placed and is not complete, so the count stays at 0 after its
    // event.
    Post(kEventStepFinished, complete.get());
    Frame();
    EXPECT_EQ(static_cast<tutorials::CTutorialTip10&>(Tip(10)).mCompleted, 0);
    (void)window;
    auto& tip = static_cast<tutorials::CTutorialTip10&>(Tip(10));
    // The count is set directly instead of finishing three structures. One garden is under work at
    // this point, which the tip still takes as little.
    tip.mCompleted = 3;
    Frame();
    EXPECT_EQ(mLog, TLog{"show@0"});
    // Two works in progress end the tip for the level, and take it away.
    Build(6, 24, 20);
    Frame();
    EXPECT_TRUE(tip.mDone);
    Build(6, 28, 20);
    RunTo(5.0f);
    EXPECT_EQ(mLog, (TLog{"show@0", "close@0"}));
}

TEST_F(TutorialTipsTest, TipOneClosesOnlyAfterALongShortage)
{
    StartLevel(1);
    // The chateau's first phase costs five of this material, so an empty stock makes its window
    // report a shortage.
    Stock("MT01") = 0;
    ui::CLevelStructure* chateau = Window(Build(1, 20, 20), "chateau");
    Frame();
    ASSERT_TRUE(chateau->HasMaterialShortage());
    // A short shortage just leaves the watch list.
    Stock("MT01") = 5;
    // The shortage ends long before the 40 s after which the tip asks, so the window leaves the
    // list and neither a show nor a close is logged.
    RunTo(10.0f);
    ASSERT_FALSE(chateau->HasMaterialShortage());
    EXPECT_TRUE(static_cast<tutorials::CTutorialTip01&>(Tip(1)).mWatched.empty());
    EXPECT_TRUE(mLog.empty());

    TearDown();
    SetUp();
    StartLevel(1);
    Stock("MT01") = 0;
    chateau = Window(Build(1, 20, 20), "chateau");
    // This time the shortage lasts. The tip asks once at 40 s, and filling the stock closes it in
    // the next frame.
    RunTo(45.0f);
    EXPECT_EQ(mLog, TLog{"show@40"});
    Stock("MT01") = 5;
    Frame();
    EXPECT_EQ(mLog, (TLog{"show@40", "close@45"}));
}

// A window that reports its shortage twice (set up afresh for another site)
// is watched once: the end of the shortage takes it off the list, and the
// tip does not ask for a shortage that is over.
TEST_F(TutorialTipsTest, AShortageReportedTwiceIsWatchedOnce)
{
    StartLevel(1);
    Stock("MT01") = 0;
    ui::CLevelStructure* chateau = Window(Build(1, 20, 20), "chateau");
    Frame();
    ASSERT_TRUE(chateau->HasMaterialShortage());
    // The window has already reported by itself, and this second report is sent by hand. With two
    // entries, the end of the shortage might remove just one, and the other would bring the tip up
    // at 40 s, which the run to 45 s would show.
    Post(kEventMaterialShortage, chateau);
    // A reference rather than a copy, so the check after the run sees the list as it is then.
    const auto& watched = static_cast<tutorials::CTutorialTip01&>(Tip(1)).mWatched;
    EXPECT_EQ(watched.size(), 1u);
    Stock("MT01") = 5;
    RunTo(45.0f);
    EXPECT_TRUE(watched.empty());
    EXPECT_TRUE(mLog.empty());
}

TEST_F(TutorialTipsTest, TipThreePointsAtTheSupportAndTheWaitingStructure)
{
    // No obstacle, but a camp: the tip needs the support the idle builders come from, as the first
    // thing it points at.
    StartLevel(2, false, true);
    Workers().HireWorkers(kBuil, 2);
    ui::CLevelStructure* chateau = Window(Build(1, 20, 20), "chateau");
    RunTo(39.0f);
    EXPECT_TRUE(mLog.empty());
    RunTo(41.0f);
    EXPECT_EQ(mLog, TLog{"show@40"});
    const tutorials::CCustomTip& tip = Tip(2);
    EXPECT_EQ(tip.mHighlights[0].mTargetName, "Support_B");
    EXPECT_EQ(tip.mHighlights[0].mDirection, tutorials::kArrowDown);
    EXPECT_EQ(tip.mHighlights[1].mTargetName, "chateau");
    EXPECT_EQ(tip.mHighlights[1].mDirection, tutorials::kArrowRightUp);
    EXPECT_EQ(tip.mHighlights[1].mOffsetX, -20);
    // Measured from the window's own height, 40 above its lower edge, so the arrow follows the
    // size of the structure.
    EXPECT_EQ(tip.mHighlights[1].mOffsetY, chateau->GetHeight() - 40);
    EXPECT_TRUE(tip.mUseHighlight1 && tip.mUseHighlight2);
    // Done for good: a later level does not ask again.
    StartLevel(2, false, true);
    // More than twice the 40 s, enough for a second request if the tip were still waiting.
    RunTo(100.0f);
    EXPECT_EQ(mLog, TLog{});
}

// Of two sites waiting as long, the tip points at the one that lacks the
// idle builders, not at the one whose builder works while it lacks a
// gardener nobody could send.
TEST_F(TutorialTipsTest, TipThreePointsAtTheSiteThatLacksTheIdleWorkers)
{
    core::CStructure& gazebo = DefineStructure("GZBO", 7, 1, 1, {TPhase{10.0f, {Needs(kBuil), Needs(kGard)}}});
    EnableStructure(gazebo);
    StartLevel(2, false, true);
    // One of the three builders goes to the gazebo, so two stay idle. The gazebo still lacks its
    // gardener and is short of a worker as well.
    Workers().HireWorkers(kBuil, 3);
    engine::CLevelMapStructure* waitingForAGardener = Build(7, 20, 20);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, waitingForAGardener, 1), 1);
    // The gazebo's window is made before the garden's, so a tip that took the first waiting site
    // would point at the wrong one.
    Window(waitingForAGardener, "gazebo");
    Window(Build(6, 24, 20), "garden");
    RunTo(41.0f);
    EXPECT_EQ(mLog, TLog{"show@40"});
    EXPECT_EQ(Tip(2).mHighlights[0].mTargetName, "Support_B");
    EXPECT_EQ(std::string(Tip(2).mHighlights[1].mTargetName.CStr()), "garden");
}

TEST_F(TutorialTipsTest, TipThreeNeedsIdleWorkersAndTheirSupport)
{
    struct TRow {
        const char* mLabel;
        bool mCamp;
        int32_t mHired;
    };
    // Each row takes away one of the two conditions while the chateau goes on waiting, so the
    // missing one alone keeps the tip quiet beyond its 40 s.
    for (const TRow& row : {TRow{"no camp settlement", false, 2}, TRow{"nobody idle", true, 0}}) {
        SCOPED_TRACE(row.mLabel);
        TearDown();
        SetUp();
        StartLevel(2, false, row.mCamp);
        if (row.mHired)
            Workers().HireWorkers(kBuil, row.mHired);
        Window(Build(1, 20, 20), "chateau");
        RunTo(60.0f);
        EXPECT_TRUE(mLog.empty());
    }
}

// The manager: with tips off only an unaffordable purchase reaches the
// tips, but the enabled tips still tick; a disabled tip hears and ticks
// nothing; a shown and closed tip is listed twice.
TEST_F(TutorialTipsTest, TheManagerGatesEventsNotTicks)
{
    StartLevel(8);
    // Three tips take part, so this test updates them itself; Frame would stop at the first one
    // that is not the tip under test.
    Tips().EnableTip(3, true);
    Tips().EnableTip(12, true);
    Tips().SetEnabled(false);
    Post(kEventWorkersRefused);
    Post(kEventNotAffordable, nullptr, 40);
    engine::CGameEngineChanges changes;
    // Twenty frames of 125 ms make 2.5 s, enough to pass the two-second mark of tip 12. The same
    // changes object gathers the requests of all of them.
    for (int frame = 0; frame < 20; ++frame) {
        AdvanceManualTime(125);
        Engine().GetClock().Update();
        Tips().Update(changes, Engine().GetClock());
    }
    // The money tip heard its event and the two-second tip ticked; the
    // refusal of workers did not arrive.
    EXPECT_EQ(changes.mChangedTips, (std::vector<engine::CTutorialTip*>{&Tip(3), &Tip(12)}));

    Tips().SetEnabled(true);
    // With the tips on again, a single one is switched off: now its own flag, not the manager's,
    // keeps the event from it.
    Tips().EnableTip(8, false);
    Post(kEventWorkersRefused);
    // Started afresh, because an update adds to the list and the two tips from above would still
    // be in it.
    changes = engine::CGameEngineChanges();
    Tips().Update(changes, Engine().GetClock());
    EXPECT_TRUE(changes.mChangedTips.empty());

    // Show and close asked in one frame: only shown.
    Tips().EnableTip(8, true);
    // Both requests wait until the update, which lets the show win: the tip is listed once,
    // without the close flag, and gets the current game time as its time shown.
    Tip(8).RequestShow();
    Tip(8).RequestClose();
    Tips().Update(changes, Engine().GetClock());
    EXPECT_EQ(changes.mFlags, kShow);
    EXPECT_EQ(changes.mChangedTips, std::vector<engine::CTutorialTip*>{&Tip(8)});
    EXPECT_FLOAT_EQ(Tip(8).mTimeShown, Engine().GetClock().GetGameTime());
}

TEST_F(TutorialTipsTest, EachClassReadsTheSeenMarkOfItsOwnIdAndTheCharacterOfLevelNine)
{
    engine::CProfile& profile = *Profiles().GetCurrentProfile();
    profile.SetTipShown(3, true);
    profile.SetTipShown(18, true);
    // The marks were changed after the tips were made; this call brings them from the profile into
    // the tips.
    Tips().ReadEnabledSetting();
    for (int index = 0; index < Tips().GetTipCount(); ++index) {
        const auto& tip = static_cast<const tutorials::CCustomTip&>(*Tips().GetTip(index));
        const int32_t id = tip.mId;
        SCOPED_TRACE(id);
        // Tips are kept in the order of their text numbers, not of their ids. The two differ at
        // the second and third places: id 3 comes second and has text 02, id 2 comes third and has
        // text 03.
        const int32_t expectedIds[] = {1, 3, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
        EXPECT_EQ(id, expectedIds[index]);
        EXPECT_EQ(tip.mShownBefore, id == 3 || id == 18);
        EXPECT_EQ(tip.mTextId, TString::Format("IDS_TUTORIAL_TIP_%.2d", index + 1));
        EXPECT_EQ(tip.mCharacter, 0);
    }
    // A level file that does not exist still makes level 9 the running one.
    Engine().LoadLevel("missing.xml", 9, false);
    Tips().ReadEnabledSetting();
    // On level 9 the first eleven tips in that order change to character 1, and the rest stay at
    // 0.
    for (int index = 0; index < Tips().GetTipCount(); ++index)
        EXPECT_EQ(static_cast<const tutorials::CCustomTip&>(*Tips().GetTip(index)).mCharacter, index < 11 ? 1 : 0);
}

namespace {

// The tips' checkpoint record against an independent writer
// (fixtures/write_tip_records.py), the round trip and damaged records.
class TipCheckpointTest : public TEngineTest {
protected:
    void SetUp() override
    {
        TEngineTest::SetUp();
        ASSERT_TRUE(Profiles().CreateProfile("Ann"));
        tutorials::AddTips(Tips());
    }

    static engine::CTutorialTipManager& Tips() { return Engine().GetTips(); }
    // The class is not checked against the id, so the caller has to pair them correctly;
    // CTutorialTip03 goes with id 2.
    template <class Tip>
    static Tip& TipOf(int32_t id)
    {
        return static_cast<Tip&>(*Tips().FindTip(id));
    }
    static std::string Fixture(const char* name)
    {
        std::ifstream in(std::string(MQ_SOURCE_DIR) + "/tests/game/tutorials/fixtures/" + name + ".bin",
                         std::ios::binary);
        // If the file is missing this returns an empty string, and the test that stores it then
        // works on an empty record.
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void Store(const std::string& bytes)
    {
        // The key is the name Load gives its buffer joined with the name of the tips' part, and
        // the row is that of the current profile. Both have to match for Load to find the bytes.
        TEngineTest::Store().SetBinary("checkpoint_tutorialtips", bytes.data(), static_cast<int>(bytes.size()),
                                       Profiles().GetCurrentProfile()->GetRow(), false);
    }
    static bool Load()
    {
        engine::CSerializableBuffer buffer("checkpoint");
        return Tips().Load(buffer);
    }
    static std::string Saved()
    {
        engine::CSerializableBuffer buffer("checkpoint");
        EXPECT_TRUE(Tips().Save(buffer));
        return Record("tutorialtips", Profiles().GetCurrentProfile()->GetRow());
    }
};

} // namespace

TEST_F(TipCheckpointTest, ARecordOfTheIndependentWriterLoadsAndSavesByteForByte)
{
    const std::string written = Fixture("tips");
    ASSERT_EQ(written.size(), 286u);
    Store(written);
    auto& tip03 = TipOf<tutorials::CTutorialTip03>(2);
    // The watch list points at windows, which a record cannot bring back. An entry is put in so
    // that the check below can show that the load empties the list.
    tip03.mWatched.push_back(nullptr);
    ASSERT_TRUE(Load());

    EXPECT_FALSE(Tips().IsEnabled());
    const engine::CTutorialTip& money = *Tips().FindTip(3);
    EXPECT_TRUE(money.mEnabled);
    EXPECT_TRUE(money.mShownBefore);
    EXPECT_FLOAT_EQ(money.mTimeShown, 12.5f);
    EXPECT_TRUE(tip03.mDone);
    EXPECT_TRUE(tip03.mWatched.empty());
    EXPECT_EQ(TipOf<tutorials::CTutorialTip07>(7).mRainCount, 1);
    EXPECT_EQ(TipOf<tutorials::CTutorialTip10>(10).mCompleted, 4);
    const auto& tip12 = TipOf<tutorials::CTutorialTip12>(12);
    EXPECT_TRUE(tip12.mDone && tip12.mEnabled && tip12.mShowRequested);
    for (int32_t id : {1, 4, 5, 6, 8, 9, 11, 13, 21})
        EXPECT_FALSE(Tips().FindTip(id)->mEnabled) << id;

    // Saving again also covers the fields that are not checked one by one above.
    EXPECT_EQ(Saved(), written);
}

TEST_F(TipCheckpointTest, TheRecordIsTwoHundredEightySixBytesAndRoundTrips)
{
    // Values of different kinds in several tips, so that the fields common to all tips and those
    // of single classes both make the trip.
    Tips().EnableTip(7, true);
    Tips().EnableTip(11, true);
    TipOf<tutorials::CTutorialTip07>(7).mRainCount = 1;
    TipOf<tutorials::CTutorialTip11>(11).mDone = true;
    TipOf<tutorials::CTutorialTip05>(5).mDone = true;
    Tips().FindTip(8)->mTimeShown = 40.25f;
    Tips().SetEnabled(false);
    const std::string saved = Saved();
    ASSERT_EQ(saved.size(), 286u);

    // The engine is built anew, so the tips start without the values set above, and what is
    // checked after the load can come only from the record.
    engine::ResetGameEngine();
    Engine().Init();
    tutorials::AddTips(Tips());
    ASSERT_TRUE(Load());
    EXPECT_FALSE(Tips().IsEnabled());
    EXPECT_TRUE(Tips().FindTip(7)->mEnabled);
    EXPECT_EQ(TipOf<tutorials::CTutorialTip07>(7).mRainCount, 1);
    EXPECT_TRUE(TipOf<tutorials::CTutorialTip11>(11).mDone);
    EXPECT_FLOAT_EQ(Tips().FindTip(8)->mTimeShown, 40.25f);
    EXPECT_EQ(Saved(), saved);
}

TEST_F(TipCheckpointTest, ARecordThatDoesNotFitIsIgnored)
{
    // Some state of its own, so that a refused record that was applied in part would show in the
    // comparison.
    Tips().EnableTip(9, true);
    TipOf<tutorials::CTutorialTip10>(10).mCompleted = 2;
    const std::string before = Saved();
    for (const char* name : {"tips_bad_count", "tips_truncated", "tips_too_long"}) {
        SCOPED_TRACE(name);
        // Stored inside the loop, because Saved replaces the record each time. One that is too
        // long is refused just like one that is too short.
        Store(Fixture(name));
        EXPECT_FALSE(Load());
        EXPECT_EQ(Saved(), before);
    }
    // An empty record counts as missing.
    Store(std::string());
    EXPECT_FALSE(Load());
    EXPECT_EQ(Saved(), before);
}
