// The structure window on the fixture level: hover and the hover display,
// clicks and long presses, dropped workers, and the game events of
// shortages and steps.
#include "core/windows/text.h"
#include "game/engine/gameevent.h"
#include "game/ui/dialogs/demolish.h"
#include "game/ui/widgets/cursor.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/refusingtutorial.h"
#include "tests/game/ui/structurefixture.h"

namespace {

// The demolition dialog, writing down what it was opened with.
class TTestDemolish : public ui::CWindowClass<TTestDemolish, ui::CDemolish> {
public:
    // The name the script in SetUp() creates the window by, as TTestDemolish{ ... }, once
    // AddType() has registered the class.
    static constexpr char kClassName[] = "TTestDemolish";
    // Only records its arguments and leaves the base class's Open() uncalled, so a test can tell
    // from the two fields whether a drop asked for a demolition and for how many workers.
    void Open(TWindow* structure, int workers) override
    {
        mStructure = structure;
        mWorkers = workers;
    }

    // Null until Open() is called. The vase test relies on that to prove that no dialog was asked
    // for.
    TWindow* mStructure = nullptr;
    int mWorkers = 0;
};

// The fixture puts a completed tree at x 200 and a completed house at x 400 on the level. Sites
// under construction are added by the tests themselves with Build() or Prepare(), and they use the
// pointer these return.
class StructureWindowTest : public TStructureTest {
protected:
    void SetUp() override
    {
        TStructureTest::SetUp();
        // A failed ASSERT in the base SetUp() only returns from that function, so without this
        // check the lines below would run on a half-made fixture.
        if (HasFatalFailure())
            return;
        AddType<TTestDemolish>();
        // Two steps of one second with a builder each, so the phase index of a type 5 site goes
        // from 0 through 1 to 2.
        DefineSite("ST01", 5, {{1.0f, {Needs(kBuil)}}, {1.0f, {Needs(kBuil)}}});
        // A vase: one step that takes no one.
        DefineSite("VASE", 8, {{5.0f, {}}});
        mTree = &DefineSite("TREE", 23, {{1.0f, {Needs(kGard)}}});
        PlaceStructure(*mTree, 200, 200, true);
        PlaceStructure(LevelData().mStructures[0], 400, 200, true);
        OpenScreen();
        // Both windows must exist under these names before the manager is told to cache its
        // Demolish and Messagebox slots.
        Run("TTestDemolish{ name = 'Demolish' }()\nCWindow{ name = 'Messagebox', w = 10, h = 10 }()\n");
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::Demolish);
        ui::GetWindowManager().CacheWindow(ui::CWindowManager::Slot::Messagebox);
        // All three start hidden: the hover test reads StructureHudB's visibility as its result,
        // and the long press test brings up Messagebox itself.
        for (const char* name : {"Messagebox", "StructureHudA", "StructureHudB"})
            SetWindowVisible(Find(name), false);
        // Filled once, at the end of SetUp(), so SiteAt() finds the structures placed above but
        // none that a test builds later.
        Level().mMap.GetSortedStructuresAndObstacles(&mSites, true);
    }

    // The site of the level file standing at the map point.
    engine::CStructure* SiteAt(int x)
    {
        // Compares x alone and takes the first match, so structures looked up this way need an x
        // of their own.
        for (engine::CStructure* site : mSites) {
            if (site->GetPosition().x == x)
                return site;
        }
        return nullptr;
    }

    // Writes the cursor's attachment directly, without hiring or reserving anyone. A test can
    // therefore carry more workers than it has hired, which the "nobody free" case below makes use
    // of.
    static void Carry(uint32_t type, int count)
    {
        ui::GetCursor().mAttachment.mTypeCode = type;
        ui::GetCursor().mAttachment.mCount = count;
    }

    bool IsHoverHudShown() { return IsWindowVisible(Find("StructureHudB")); }
    static bool IsWindowVisible(TWindow* window) { return ui::IsWindowVisible(window); }

    core::CStructure* mTree = nullptr;
    std::vector<engine::CStructure*> mSites;
};

TEST_F(StructureWindowTest, OnlyDemolishableTreesAmongCompletedStructuresShowTheHoverDisplay)
{
    ui::CLevelStructure* house = Windows(SiteAt(400)).mStructure;
    ui::CLevelStructure* tree = Windows(SiteAt(200)).mStructure;
    ASSERT_TRUE(SiteAt(400)->IsComplete());
    EXPECT_FALSE(house->IsDemolishableTree());
    EXPECT_TRUE(tree->IsDemolishableTree());

    // A completed house neither opens the display nor posts the entered event. The tree, just as
    // complete, does both, so being demolishable is what decides.
    house->OnHoverChanged(true);
    EXPECT_FALSE(IsHoverHudShown());
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructureEntered), 0);
    house->OnHoverChanged(false);

    tree->OnHoverChanged(true);
    EXPECT_TRUE(IsHoverHudShown());
    EXPECT_EQ(mEvents.Count(tutorials::kEventStructureEntered), 1);
    tree->OnHoverChanged(false);
    EXPECT_FALSE(IsHoverHudShown());
}

TEST_F(StructureWindowTest, BuildersDroppedOnACompletedStructureOpenTheDemolitionDialog)
{
    ui::CLevelStructure* house = Windows(SiteAt(400)).mStructure;
    // The dialog must be told of 3 workers, the count on the cursor; this test hires none itself.
    Carry(kBuil, 3);
    EXPECT_TRUE(house->OnDrop(nullptr, house));
    const TTestDemolish* dialog = Find<TTestDemolish>("Demolish");
    EXPECT_EQ(dialog->mStructure, house);
    EXPECT_EQ(dialog->mWorkers, 3);
    EXPECT_EQ(mEvents.Count(tutorials::kEventNoValidTarget), 0);
}

// Each refused drop ends the carry and tells the game with kEventNoValidTarget; the
// workers stay where they were.
TEST_F(StructureWindowTest, RefusedDropsEndTheCarry)
{
    // mSiteX 800 picks the started site and any other value the prepared one. mHired builders are
    // hired for the case, a nonzero mDropBefore sends one to the site beforehand, and m1023 is how
    // many kEventWorkersRefused the drop must post.
    struct TCase {
        const char* mName;
        int mSiteX;
        int mHired;
        int mDropBefore;
        int m1023;
    };
    engine::CLevelMapStructure* built = Build(5, 800, 400);
    ASSERT_NE(built, nullptr);
    engine::CLevelMapStructure* prepared = Prepare(5);
    ASSERT_NE(prepared, nullptr);
    const TCase cases[] = {
        // A site the player has not started.
        {"never started", 0, 0, 0, 0},
        // No builder is free to go.
        {"nobody free", 800, 0, 0, 0},
        // The site has its builder; the engine sends no second one.
        {"site full", 800, 1, 1, 1},
    };
    // The cases share the same two sites and the hired workers add up, so their order matters:
    // "site full" hires a builder and leaves it on the site, and "nobody free" would no longer
    // hold after it.
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.mName);
        mEvents.mCodes.clear();
        Workers().HireWorkers(kBuil, test.mHired);
        engine::CStructure* site = test.mSiteX == 800 ? static_cast<engine::CStructure*>(built) : prepared;
        ui::CLevelStructure* window = Windows(site).mStructure;
        if (test.mDropBefore) {
            ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
        }
        // Taken after the builder of "site full" has been sent: 0, 0 and 1 for the three cases.
        // The drop must leave it as it is.
        const size_t working = site->GetWorkers().size();
        Carry(kBuil, 1);
        // Created only now, so that sounds from preparing the case stay out of the exact
        // comparison below.
        TSoundRecorder sounds;
        // OnDrop() returns true for a refused drop as well, so the refusal has to be read from the
        // sound, the events and the workers on the site.
        EXPECT_TRUE(window->OnDrop(nullptr, window));
        EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WASB"});
        EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
        EXPECT_EQ(mEvents.Count(tutorials::kEventNoValidTarget), 1);
        EXPECT_EQ(mEvents.Count(tutorials::kEventDropNotCarriedOut), 1);
        EXPECT_EQ(mEvents.Count(tutorials::kEventWorkersRefused), test.m1023);
        EXPECT_EQ(site->GetWorkers().size(), working);
    }
}

TEST_F(StructureWindowTest, ADropATutorialRefusesEndsTheCarryLikeAnyRefusal)
{
    engine::CLevelMapStructure* site = Build(5, 800, 400);
    ui::CLevelStructure* window = Windows(site).mStructure;
    // With a free builder and a site that wants one, the tutorial is the only thing left to refuse
    // the drop.
    Workers().HireWorkers(kBuil, 1);
    Carry(kBuil, 1);
    const TRefusingTutorial tutorial({tutorials::kEventSendWorkers});
    mEvents.mCodes.clear();
    TSoundRecorder sounds;
    EXPECT_TRUE(window->OnDrop(nullptr, window));
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WASB"});
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
    // The send event is still posted once, since it is this event that the tutorial turns down.
    EXPECT_EQ(mEvents.Count(tutorials::kEventSendWorkers), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventNoValidTarget), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventDropNotCarriedOut), 1);
    EXPECT_TRUE(site->GetWorkers().empty());
    // The hired builder must not be left counted as busy after the refusal.
    EXPECT_EQ(Workers().FindTypeResume(kBuil)->mBusyCount, 0);
}

TEST_F(StructureWindowTest, DroppedWorkersGoToTheSite)
{
    engine::CLevelMapStructure* site = Build(5, 800, 400);
    ui::CLevelStructure* window = Windows(site).mStructure;
    Workers().HireWorkers(kBuil, 2);
    Carry(kBuil, 2);
    TSoundRecorder sounds;
    EXPECT_TRUE(window->OnDrop(nullptr, window));
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WASG"});
    EXPECT_EQ(mEvents.Count(tutorials::kEventSendWorkers), 1);
    EXPECT_EQ(mEvents.Count(tutorials::kEventNoValidTarget), 0);
    // One drop sends the whole carried group. The click further down takes back a single worker,
    // leaving 1 on the site and 1 on the cursor.
    EXPECT_EQ(site->GetWorkers().size(), 2u);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);

    // A click takes a worker back onto the hand cursor.
    window->OnHoverChanged(true);
    EXPECT_TRUE(window->OnMouseDown(TPoint{}));
    EXPECT_EQ(mEvents.Count(tutorials::kEventTakeBackWorkers), 1);
    EXPECT_EQ(site->GetWorkers().size(), 1u);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 1);
    EXPECT_EQ(ui::GetCursor().mAttachment.GetTypeCode(), kBuil);

    // Carried workers over a structure make themselves heard.
    sounds.Clear();
    // The window has been hovered since before the click, so the pointer has to leave and come
    // back to count as entering with a worker in hand.
    window->OnHoverChanged(false);
    window->OnHoverChanged(true);
    EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WOVR"});
}

// A site that builds itself (a vase) sends back workers of every trade
// with that reason beside the pointer, as it starts and under way, and
// never asks about a demolition.
TEST_F(StructureWindowTest, WorkersDroppedOnASiteThatBuildsItselfGoBackWithTheReason)
{
    LoadStrings({{"IDS_HAND_BUILDS_ITSELF", "builds itself"}});
    engine::CLevelMapStructure* vase = Build(8, 800, 400);
    ASSERT_NE(vase, nullptr);
    ui::CLevelStructure* window = Windows(vase).mStructure;
    mTicking = {window};
    // One free worker of each trade, so that a drop can't be sent back merely because nobody is
    // available.
    Workers().HireWorkers(kBuil, 1);
    Workers().HireWorkers(kGard, 1);
    for (const char* moment : {"as it starts", "under way"}) {
        for (uint32_t trade : {kBuil, kGard}) {
            SCOPED_TRACE(std::string(moment) + (trade == kBuil ? " builder" : " gardener"));
            mEvents.mCodes.clear();
            Carry(trade, 1);
            TSoundRecorder sounds;
            EXPECT_TRUE(window->OnDrop(nullptr, window));
            EXPECT_EQ(Find<TTestDemolish>("Demolish")->mStructure, nullptr);
            EXPECT_EQ(sounds.Played(), std::vector<std::string>{"WASB"});
            EXPECT_EQ(mEvents.Count(tutorials::kEventNoValidTarget), 1);
            EXPECT_TRUE(vase->GetWorkers().empty());
            EXPECT_EQ(Workers().FindTypeResume(trade)->mBusyCount, 0);
            EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
            EXPECT_TRUE(ui::IsWindowVisible(Find("Bitmap_Reason")));
            EXPECT_STREQ(Find<TText>("Text_Reason")->GetLabel().CStr(), "builds itself");
        }
        // Lets 2500 ms pass between the two rounds of drops, so the second round meets the vase's
        // five-second step already running.
        SiteFrames(1, 2500);
    }
    // Still unfinished here means unfinished at every drop above; builders dropped on a completed
    // structure would have asked for the demolition dialog.
    ASSERT_FALSE(vase->IsComplete());
}

// Between two steps an ordinary site needs no one for a moment: a builder
// dropped then still goes to work on the next step.
TEST_F(StructureWindowTest, ASiteBetweenItsStepsStillTakesTheDroppedWorkers)
{
    Workers().HireWorkers(kBuil, 1);
    engine::CLevelMapStructure* site = Build(5, 800, 400);
    ui::CLevelStructure* window = Windows(site).mStructure;
    mTicking = {window};
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    // Stops at the first frame that shows the second step. The limit of 200 frames, 10 s for a
    // step of one second, makes a stuck site fail the check below instead of looping forever.
    for (int i = 0; i < 200 && site->GetPhaseIndex() == 0; ++i)
        SiteFrame(50);
    ASSERT_EQ(site->GetPhaseIndex(), 1);
    // The end of the step has released the builder, so the single one hired is free to be dropped
    // again.
    ASSERT_TRUE(site->GetWorkers().empty());
    Carry(kBuil, 1);
    EXPECT_TRUE(window->OnDrop(nullptr, window));
    EXPECT_EQ(site->GetWorkers().size(), 1u);
    EXPECT_EQ(ui::GetCursor().mAttachment.mCount, 0);
}

// The long stall event counts the time a shortage lasted on a structure.
TEST_F(StructureWindowTest, AShortageOf15SecondsOrMorePostsTheLongStallEventOnce)
{
    // Keeps the structure the stall event names, besides the codes.
    struct TStallLog : TEventLog {
        void OnEvent(const tutorials::CCustomEvent& event) override
        {
            // The base class does the recording of codes that Count() depends on, so it has to see
            // each event too.
            TEventLog::OnEvent(event);
            if (event.mCode == tutorials::kEventConstructionStalled)
                mStalled = event.mTypeId;
        }
        int32_t mStalled = 0;
    } events;
    Engine().SetEventListener(&events);
    // One builder for each of the two sites, so the second pass doesn't depend on the first site
    // letting go of its own.
    Workers().HireWorkers(kBuil, 2);
    // At 125 ms a frame, 119 frames make 14.875 s, just under the limit, and 120 make exactly 15
    // s.
    for (const int frames : {119, 120}) {
        SCOPED_TRACE(frames);
        events.mCodes.clear();
        engine::CLevelMapStructure* site = Build(5, 400 + frames, 600);
        ASSERT_NE(site, nullptr);
        ui::CLevelStructure* window = Windows(site).mStructure;
        mTicking = {window};
        // One frame fewer than the case names: the builder is sent after it, and the frame that
        // follows is the last one counted, for example 119 + 1 = 120.
        SiteFrames(frames - 1, 125);
        EXPECT_EQ(events.Count(tutorials::kEventWorkerShortage), 1);
        ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
        SiteFrame(125);
        SiteFrames(4, 125);
        EXPECT_EQ(events.Count(tutorials::kEventConstructionStalled), frames == 120 ? 1 : 0);
        // It names the structure by its definition's id, by which the
        // play statistics find its name.
        if (frames == 120) {
            EXPECT_EQ(events.mStalled, static_cast<int32_t>(site->GetDefinition()->mId));
        }
        EXPECT_EQ(events.Count(tutorials::kEventWorkerShortage), 2);
    }
    // The local log ends with this test, so the engine must be given back the fixture's listener
    // first.
    Engine().SetEventListener(&mEvents);
}

TEST_F(StructureWindowTest, EveryStepFromTheFirstOnIsReportedDoneOnce)
{
    Workers().HireWorkers(kBuil, 1);
    engine::CLevelMapStructure* site = Build(5, 800, 400);
    ui::CLevelStructure* window = Windows(site).mStructure;
    mTicking = {window};
    TSoundRecorder sounds;
    // Without a builder nothing may be reported as started or finished, however many frames pass.
    SiteFrames(3);
    EXPECT_EQ(mEvents.Count(tutorials::kEventStepFinished), 0);
    EXPECT_EQ(sounds.Count("play STPS"), 0);
    ASSERT_EQ(Workers().AssignWorkers(kBuil, site, 1), 1);
    std::vector<int> stepsDone;
    for (int i = 0; i < 200 && !site->IsComplete(); ++i) {
        // Read before the frame, so that a difference afterwards shows that the step ended within
        // this very frame.
        const int before = mEvents.Count(tutorials::kEventStepFinished);
        SiteFrame(50);
        // A finished step releases its builder. Unless it is sent back, the second step would
        // never be worked on.
        if (site->GetWorkers().empty())
            Workers().AssignWorkers(kBuil, site, 1);
        // The index has already moved on when the event is seen, so the first step is noted as 1
        // and the second as 2.
        if (mEvents.Count(tutorials::kEventStepFinished) != before)
            stepsDone.push_back(site->GetPhaseIndex());
    }
    ASSERT_TRUE(site->IsComplete());
    // A few frames past completion, to show that the last step isn't reported a second time.
    SiteFrames(3);
    EXPECT_EQ(stepsDone, (std::vector<int>{1, 2}));
    EXPECT_EQ(mEvents.Count(tutorials::kEventStepFinished), 2);
    // Work starting is heard before the first step is done, and every step
    // done once.
    ASSERT_FALSE(sounds.Played().empty());
    EXPECT_EQ(sounds.Played().front(), "STPS");
    EXPECT_EQ(sounds.Count("play STPD"), 2);
    EXPECT_EQ(window->GetFrame(), 4);
    EXPECT_TRUE(window->IsHitTarget());
}

TEST_F(StructureWindowTest, ALongPressActsAsAClickOnlyWhileTheMapCannotBeDragged)
{
    engine::CLevelMapStructure* site = Build(5, 800, 400);
    ui::CLevelStructure* window = Windows(site).mStructure;
    window->OnHoverChanged(true);
    SiteFrame(16);
    ASSERT_TRUE(mScroller->IsEnabled());
    EXPECT_FALSE(window->OnLongPress(TPoint{}));

    SetWindowVisible(Find("Messagebox"), true);
    // The scroller takes notice of the message box in a frame, so one must run before the long
    // press is tried again.
    SiteFrame(16);
    ASSERT_FALSE(mScroller->IsEnabled());
    EXPECT_TRUE(window->OnLongPress(TPoint{}));
}

} // namespace
