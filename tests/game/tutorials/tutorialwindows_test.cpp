// The tutorial panel, its arrows, the tip panel and the money notice on a
// small level layout: the step layouts, the sound, the bob on the panel's
// clock, the pauses that freeze it, Skip with its question, the end of the
// level, the tip queue's rules and the notice's closing.
#include "core/windows/text.h"
#include "game/engine/customevent.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/metrics.h"
#include "game/tutorials/customstep.h"
#include "game/tutorials/tipmoney.h"
#include "game/tutorials/tutorial.h"
#include "game/tutorials/tutorialarrow.h"
#include "game/tutorials/tutorialtip.h"
#include "game/tutorials/tutorialtips.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/engine/soundrecorder.h"
#include "tests/game/ui/screenfixture.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Slot = ui::CWindowManager::Slot;

// A message box whose answer the test sets.
class TAnsweredBox : public ui::CMessagebox {
public:
    // The result is fixed at construction, so a test can hand the box straight to
    // OnMessageBoxClosed and get the panel's reaction to an answer without opening a dialog or
    // clicking in it.
    explicit TAnsweredBox(int answer) : mAnswer(answer) {}
    int GetResult() const override { return mAnswer; }
    int mAnswer;
};

// A step the test lays out: panel shown or not, and its arrows.
class TStep : public tutorials::CCustomStep {
public:
    // Builds a step from arrow specs alone, so a test controls the layout without depending on a
    // real tutorial's steps. The step owns copies of the specs, and the base class's mHighlights
    // points at those copies.
    TStep(bool panel, std::initializer_list<tutorials::CHighlightSpec> highlights) : CCustomStep(0x7700)
    {
        mShowPanel = panel;
        mPanelX = 140;
        mPanelY = 320;
        for (const tutorials::CHighlightSpec& highlight : highlights)
            mRecords.push_back(highlight);
        // A second loop is needed because push_back may move the vector's elements. Pointers are
        // taken once mRecords has its final size, and nothing may be added to it afterwards or
        // mHighlights would dangle.
        for (tutorials::CHighlightSpec& record : mRecords)
            mHighlights.push_back(&record);
    }
    std::vector<tutorials::CHighlightSpec> mRecords;
};

// The parent is always the level view. The target is either the level itself, which makes the
// offset a place in the level, or a window inside it, which the arrow then follows.
tutorials::CHighlightSpec Arrow(tutorials::EArrowDirection direction, const char* target, int32_t x, int32_t y)
{
    tutorials::CHighlightSpec spec;
    spec.mDirection = direction;
    spec.mParentName = "Level";
    spec.mTargetName = target;
    spec.mOffsetX = x;
    spec.mOffsetY = y;
    return spec;
}

class TutorialWindowsTest : public TScreenTest {
protected:
    void SetUp() override
    {
        TScreenTest::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so the failure has to be
        // checked here before the layout is built on a screen that may not exist.
        if (HasFatalFailure())
            return;
        // The layout below names these types, so they are registered before Run reads it.
        AddType<ui::CButton>();
        AddType<ui::CTutorial>();
        AddType<ui::CTutorialArrow>();
        AddType<ui::CTutorialTip>();
        AddType<ui::CTipMoney>();
        // The order of these siblings matters: PanelSupport and BuildPanel come after Level, which
        // lets a test check that arrows for the level are still drawn over them. Target sits at
        // (100, 100) inside Level, and the expected arrow positions are worked out from that.
        std::string layout = "Window{ name = 'Level', w = 800, h = 600,\n"
                             "  Window{ name = 'Target', x = 100, y = 100, w = 50, h = 50 } }()\n"
                             "Window{ name = 'PanelSupport', y = 480, w = 800, h = 120 }()\n"
                             "Window{ name = 'BuildPanel', x = 20, y = 40, w = 300, h = 400 }()\n"
                             "Window{ name = 'Paused', w = 10, h = 10 }()\n"
                             "Window{ name = 'LevelFlow', w = 800, h = 600 }()\n"
                             "Window{ name = 'Bitmap_Character00', w = 100, h = 120 }()\n"
                             "Window{ name = 'Bitmap_Character01', w = 90, h = 120 }()\n"
                             "Window{ name = 'Bitmap_Metareward', w = 10, h = 10 }()\n";
        // Each arrow window carries a bitmap for all eight directions, and showing an arrow means
        // making the one that matches its direction visible.
        for (int i = 0; i < 5; ++i) {
            layout += "CTutorialArrow{ name = 'TutorialArrow0" + std::to_string(i) + "', w = 40, h = 40";
            for (const char* way : {"Up", "Right_Up", "Right", "Right_Down", "Down", "Left_Down", "Left", "Left_Up"})
                layout += std::string(", Window{ name = 'Bitmap_Arrow_") + way + "' }";
            layout += " }()\n";
        }
        // Both panels get children with the same names, so a test that wants one of them has to
        // search from the panel with FindChild and not by name over the whole screen.
        for (const char* panel : {"CTutorial{ name = 'Tutorial'", "CTutorialTip{ name = 'TutorialTip'"}) {
            layout += std::string(panel) + ", w = 800, h = 600, Text{ name = 'Text_Message', w = 300, h = 100 },"
                                           " Window{ name = 'Bitmap_Background', w = 300, h = 100 },"
                                           " CButton{ name = 'Button_Tutorial_Skip', w = 60, h = 20 } }()\n";
        }
        layout += "CTipMoney{ name = 'TipMoney', w = 200, h = 60 }()\n";
        Run(layout);
        // The panels are reached through the window manager's slots as well as by name, so each
        // slot must be filled before any test runs. A missing window stops the set-up here with
        // the script log.
        for (Slot slot : {Slot::Tutorial, Slot::TutorialTip, Slot::TipMoney, Slot::Paused, Slot::LevelFlow})
            ASSERT_NE(ui::GetWindowManager().CacheWindow(slot), nullptr) << Log();
        // Both start hidden because their visibility steers the panels: a visible Paused window
        // freezes their clocks, and a visible LevelFlow takes over the tutorial panel once the
        // level is won.
        SetVisible("Paused", false);
        SetVisible("LevelFlow", false);
        mPanel = Find<ui::CTutorial>("Tutorial");
        mTips = Find<ui::CTutorialTip>("TutorialTip");
        mNotice = Find<ui::CTipMoney>("TipMoney");
        // Tests and panels read and write settings of the current profile, and the tests
        // dereference it without a check.
        ASSERT_TRUE(engine::GetGameEngine().GetProfiles().CreateProfile("Ann"));
        // A level that runs.
        engine::CLevel& level = *engine::CGameEngine::GetLevel();
        level.mOver = false;
        level.mBudget.mLastMonth = 6.0f;
        level.mBudget.mMonthDuration = 600;
        Engine().ResumeGame();
        // The old listener is kept so that TearDown can put it back.
        mPreviousListener = Engine().GetEventListener();
        Engine().SetEventListener(&mEvents);
    }
    void TearDown() override
    {
        // mEvents is a member of the fixture and dies with it, while the engine lives on, so the
        // engine must let go of it first.
        Engine().SetEventListener(mPreviousListener);
        TScreenTest::TearDown();
    }

    static engine::CGameEngine& Engine() { return engine::GetGameEngine(); }
    void SetVisible(const char* name, bool visible) { ui::SetWindowVisible(Find<TWindow>(name), visible); }
    static bool Visible(TWindow* window) { return ui::IsWindowVisible(window); }
    // The window and every window it lies under are shown.
    static bool OnScreen(TWindow* window)
    {
        // A window can be marked visible and still lie under a hidden parent. The walk ends at the
        // root, whose parent is null, and one hidden ancestor is enough to answer false.
        for (; window; window = window->GetParent()) {
            if (!Visible(window))
                return false;
        }
        return true;
    }
    ui::CTutorialArrow* ArrowAt(int index) { return mPanel->GetArrow(index); }
    using TPlace = std::pair<int, int>;
    static TPlace Place(TWindow* window) { return TPlace{window->GetRect().mLeft, window->GetRect().mTop}; }
    // The clocks move on, then both panels tick.
    void Tick(unsigned milliseconds = 16)
    {
        Frame(milliseconds);
        mPanel->OnTimer();
        mTips->OnTimer();
        mNotice->OnTimer();
    }
    // One engine frame: the engine's observers hear its change record.
    void EngineFrame(unsigned milliseconds = 16)
    {
        // Time moves before Update, so that the update already works with the new time. A tutorial
        // selected by a test reaches the panel through this call, not through Tick.
        AdvanceManualTime(milliseconds);
        Engine().Update();
    }
    // Hands a change record directly to the tip panel without an engine frame, so a test decides
    // exactly which flags and tips arrive together and in which order.
    static void Report(uint32_t flags, std::vector<engine::CTutorialTip*> tips, ui::CTutorialTip& panel)
    {
        engine::CGameEngineChanges changes;
        changes.mFlags = flags;
        changes.mChangedTips = std::move(tips);
        panel.Notify(changes);
    }
    // The id must belong to an existing tip, since the result of FindTip is dereferenced
    // unchecked. The reference is to the engine's own tip, so marks the panel sets on it, such as
    // mShownBefore, can be read back here.
    static tutorials::CCustomTip& Tip(int32_t id)
    {
        return static_cast<tutorials::CCustomTip&>(*Engine().GetTips().FindTip(id));
    }

    ui::CTutorial* mPanel = nullptr;
    ui::CTutorialTip* mTips = nullptr;
    ui::CTipMoney* mNotice = nullptr;
    TEventLog mEvents;
    engine::CMetrics* mPreviousListener = nullptr;
    TSoundRecorder mSounds;
};

} // namespace

// Runs the real first tutorial from the engine to the panel: selecting it does nothing visible by
// itself, and the next engine frame delivers the change that lays out the step.
TEST_F(TutorialWindowsTest, TheFirstStepOfTheFirstTutorialShowsThePanelAndBobsItsArrow)
{
    Engine().SelectTutorial(1);
    EngineFrame();
    ASSERT_TRUE(mPanel->IsVisible());
    EXPECT_EQ(mSounds.Count("play DGP1"), 1);
    EXPECT_EQ(mPanel->GetText(), mPanel->LookupString("IDS_TUTORIAL_TUTORIAL1_STEP1"));
    EXPECT_TRUE(Visible(Find<TWindow>("Bitmap_Character00")));
    EXPECT_EQ(Place(Find<TWindow>("Bitmap_Character00")), (TPlace{140, 320}));
    // The box lies 100 to the right of the character and 14 below its top: (140 + 100, 320 + 14).
    EXPECT_EQ(Place(mPanel->FindChild("Bitmap_Background", -1)), (TPlace{240, 334}));
    ASSERT_EQ(mPanel->GetArrowsUsed(), 1);
    ui::CTutorialArrow* arrow = ArrowAt(0);
    // The arrow becomes a sibling of the level view and not its child, as a child could not be
    // drawn over the level's later siblings.
    EXPECT_EQ(arrow->GetParent(), Find<TWindow>("Level")->GetParent());
    EXPECT_TRUE(Visible(arrow->FindChild("Bitmap_Arrow_Down", -1)));
    EXPECT_FALSE(Visible(arrow->FindChild("Bitmap_Arrow_Up", -1)));

    // Up to (364, 445) in half a second of panel time and back in the next,
    // in the game's 16-ms frames.
    Tick(0);
    EXPECT_EQ(Place(arrow), (TPlace{364, 465}));
    std::vector<int> heights;
    // 64 frames of 16 ms make 1024 ms, just over one full cycle of half a second up and half a
    // second down.
    for (int frame = 0; frame < 64; ++frame) {
        Tick(16);
        EXPECT_EQ(arrow->GetRect().mLeft, 364);
        heights.push_back(arrow->GetRect().mTop);
    }
    const auto top = std::min_element(heights.begin(), heights.end());
    EXPECT_EQ(*top, 445);
    // Half a second is 31.25 frames, so the highest point is reached by the 32nd frame, index 31.
    // min_element returns the first of several equal heights.
    EXPECT_LE(std::distance(heights.begin(), top), 31);
    // A smaller top value is higher on the screen. Neighbouring frames may share a pixel, and
    // is_sorted accepts such equal values in both directions.
    EXPECT_TRUE(std::is_sorted(heights.begin(), top, std::greater<>()));
    EXPECT_TRUE(std::is_sorted(top, heights.end()));
    // The last frame lies 24 ms past the full second. At 20 pixels per half second that is 0.96 of
    // a pixel, so 464 is accepted beside the resting place 465.
    EXPECT_GE(heights.back(), 464);
    EXPECT_FLOAT_EQ(mPanel->GetAlpha(), 1.0f);
}

// A click the step refuses is not lost in silence: the panel comes back with
// the step's words and says that it has to wait, also over a step that shows
// only its arrows. A pointer resting on a button is no click.
TEST_F(TutorialWindowsTest, AClickTheStepRefusesIsToldOnThePanel)
{
    // This window is not part of the layout and serves as the sender of button events. It is
    // declared before the cases because their events point to it.
    ui::CWindow build;
    build.SetName("Button_Build");
    struct TCase {
        const char* mLabel;
        int mTutorial;
        int mIndex;
        // The text key is given separately because it does not follow from the index: index 3 goes
        // with STEP4, but index 7 with STEP7.
        const char* mText;
        tutorials::CCustomEvent mEvent;
    };
    const TCase cases[] = {
        {"a tab before the build panel", 1, 0, "IDS_TUTORIAL_TUTORIAL1_STEP1",
         tutorials::CCustomEvent(tutorials::kEventButtonPressed, Find<TWindow>("Target"))},
        {"workers while the garden is in hand", 1, 3, "IDS_TUTORIAL_TUTORIAL1_STEP4",
         tutorials::CCustomEvent(tutorials::kEventPickUpWorkers, nullptr)},
        {"the build panel while three works are to begin", 2, 7, "IDS_TUTORIAL_TUTORIAL2_STEP7",
         tutorials::CCustomEvent(tutorials::kEventButtonPressed, &build)},
        {"gardeners while the next fountain is asked for", 2, 9, "IDS_TUTORIAL_TUTORIAL2_STEP9",
         tutorials::CCustomEvent(tutorials::kEventPickUpWorkers, nullptr)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.mLabel);
        Engine().SelectTutorial(c.mTutorial);
        EngineFrame();
        engine::CTutorial& tutorial = *Engine().GetTutorials().GetCurrentTutorial();
        // Steps before the wanted one are finished by hand, without playing their events. One
        // engine frame must then bring the tutorial to c.mIndex, which the assertion makes sure of
        // before anything else is judged.
        for (int index = 0; index < c.mIndex; ++index)
            tutorial.GetStep(index)->Advance();
        EngineFrame();
        ASSERT_EQ(tutorial.mIndex, c.mIndex);
        // Whether the panel shows at this point depends on the step, so the expectation is read
        // from the step itself. A step with arrows only starts with the panel hidden.
        const bool panel = static_cast<tutorials::CCustomStep&>(*tutorial.GetStep(c.mIndex)).mShowPanel;
        EXPECT_EQ(mPanel->IsVisible(), panel);
        // The recorder keeps counting over all cases, so each case compares with the count at its
        // own start.
        const int sounds = mSounds.Count("play DGP1");

        // DispatchEvent returns false here just as it does for the refused click below. The return
        // value does not tell the two apart; the panel's text, visibility and sound do.
        EXPECT_FALSE(Engine().DispatchEvent(tutorials::CCustomEvent(tutorials::kEventStructureButtonRest, &build)));
        EngineFrame();
        EXPECT_EQ(mPanel->IsVisible(), panel);
        EXPECT_EQ(mSounds.Count("play DGP1"), sounds);

        EXPECT_FALSE(Engine().DispatchEvent(c.mEvent));
        EngineFrame();
        EXPECT_TRUE(mPanel->IsVisible());
        EXPECT_TRUE(Visible(Find<TWindow>("Bitmap_Character00")));
        EXPECT_EQ(mPanel->GetText(), TString::Format("%s %s", mPanel->LookupString("IDS_TUTORIAL_HELD_BACK").CStr(),
                                                     mPanel->LookupString(c.mText).CStr()));
        EXPECT_EQ(mSounds.Count("play DGP1"), sounds + 1);
    }
}

// The panels and the build menu are the level view's later siblings: an
// arrow meant for the level view must be drawn over them, must leave their
// clicks to them and must still go when the level view goes.
TEST_F(TutorialWindowsTest, ArrowsForTheLevelViewShowOverItsPanelsPassClicksOnAndHideWithIt)
{
    engine::CTutorial tutorial(1);
    // Where the first tutorial's first two steps point: the Build button on
    // the support panel and a tab of the build menu.
    tutorial.AddStep(std::make_unique<TStep>(true, std::initializer_list<tutorials::CHighlightSpec>{
                                                       Arrow(tutorials::kArrowDown, "Level", 364, 465),
                                                       Arrow(tutorials::kArrowRight, "Level", 182, 90)}));
    mPanel->ShowStep(&tutorial);
    mPanel->Show();
    Tick(0);
    ASSERT_EQ(mPanel->GetArrowsUsed(), 2);
    const std::list<TWindow*>& order = mMain->GetChildren();
    // The child list runs from front to back, so a smaller distance from its beginning means drawn
    // nearer the viewer.
    const auto frontness = [&](const char* name) {
        return std::distance(order.begin(), std::find(order.begin(), order.end(), Find<TWindow>(name)));
    };
    for (int i = 0; i < 2; ++i) {
        ui::CTutorialArrow* arrow = ArrowAt(i);
        SCOPED_TRACE(i);
        ASSERT_EQ(arrow->GetParent(), mMain);
        const auto place = std::distance(order.begin(), std::find(order.begin(), order.end(), arrow));
        EXPECT_LT(place, frontness("PanelSupport"));
        EXPECT_LT(place, frontness("BuildPanel"));
        EXPECT_TRUE(Visible(arrow));
    }
    // Hanging the arrows beside the level does not shift them, as the level view starts at the
    // screen's origin.
    EXPECT_EQ(Place(ArrowAt(0)), (TPlace{364, 465}));
    EXPECT_EQ(Place(ArrowAt(1)), (TPlace{182, 90}));

    // A click at the arrow's tip reaches the button beneath it.
    Recorder("Button_Build", Find<TWindow>("PanelSupport"), 354, 0, 60, 40);
    // The recorder covers x 354 to 414 and y 480 to 520 on the screen, and the 40 by 40 arrow
    // covers (364, 465) to (404, 505). The point (384, 500) lies in both, so the log shows which
    // of them gets the click.
    Mouse(kEventLeftDown, 384, 500);
    Mouse(kEventLeftUp, 384, 500);
    EXPECT_EQ(mLog, (TLog{"Button_Build down", "Button_Build up"}));

    // The arrows are no children of the level and would stay on screen by themselves. Their
    // visibility has to follow the level's, in both directions, by the next tick.
    SetVisible("Level", false);
    Tick();
    EXPECT_FALSE(Visible(ArrowAt(0)));
    EXPECT_FALSE(Visible(ArrowAt(1)));
    SetVisible("Level", true);
    Tick();
    EXPECT_TRUE(Visible(ArrowAt(0)));
    EXPECT_TRUE(Visible(ArrowAt(1)));
}

TEST_F(TutorialWindowsTest, AStepWithoutPanelShowsMotionlessArrowsAndPlaysNothing)
{
    engine::CTutorial tutorial(1);
    tutorial.AddStep(std::make_unique<TStep>(false, std::initializer_list<tutorials::CHighlightSpec>{
                                                        Arrow(tutorials::kArrowDown, "Level", 300, 200)}));
    mPanel->ShowStep(&tutorial);
    mPanel->Show();
    EXPECT_FALSE(mPanel->IsVisible());
    // Only the arrows: the character does not stand there without its words.
    EXPECT_FALSE(Visible(Find("Bitmap_Character00")));
    EXPECT_FALSE(Visible(Find("Bitmap_Character01")));
    EXPECT_EQ(mSounds.Count("play DGP1"), 0);
    ASSERT_EQ(mPanel->GetArrowsUsed(), 1);
    EXPECT_TRUE(Visible(ArrowAt(0)));
    const TPlace start = Place(ArrowAt(0));
    for (int i = 0; i < 20; ++i)
        Tick(50);
    EXPECT_EQ(Place(ArrowAt(0)), start);
}

TEST_F(TutorialWindowsTest, ThePauseScreenFreezesTheFadeAndTheBob)
{
    engine::CTutorial tutorial(1);
    tutorial.AddStep(std::make_unique<TStep>(true, std::initializer_list<tutorials::CHighlightSpec>{
                                                       Arrow(tutorials::kArrowDown, "Level", 300, 200)}));
    mPanel->ShowStep(&tutorial);
    mPanel->Show();
    // 100 ms leaves the fade unfinished, so alpha still has room to grow in the last check. With a
    // completed fade that check could not tell a running clock from a stopped one.
    Tick(100);
    const float alpha = mPanel->GetAlpha();
    const float phase = ArrowAt(0)->GetPhase();
    // Showing the Paused window is what stops the panel's clock; the engine's clock is not touched
    // here.
    SetVisible("Paused", true);
    for (int i = 0; i < 10; ++i)
        Tick(100);
    EXPECT_FLOAT_EQ(mPanel->GetAlpha(), alpha);
    EXPECT_FLOAT_EQ(ArrowAt(0)->GetPhase(), phase);
    // The game's own pause does not stop the panel's clock.
    SetVisible("Paused", false);
    // The reverse case: the engine's clock stands still while no pause screen shows, and the fade
    // must go on.
    Engine().GetClock().Pause();
    Tick(100);
    EXPECT_GT(mPanel->GetAlpha(), alpha);
}

TEST_F(TutorialWindowsTest, ALaterLayoutHidesTheArrowsOfTheEarlierOne)
{
    engine::CTutorial tutorial(2);
    tutorial.AddStep(std::make_unique<TStep>(true, std::initializer_list<tutorials::CHighlightSpec>{
                                                       Arrow(tutorials::kArrowDown, "Level", 300, 200),
                                                       Arrow(tutorials::kArrowUp, "Level", 100, 100)}));
    tutorial.AddStep(std::make_unique<TStep>(true, std::initializer_list<tutorials::CHighlightSpec>{
                                                       Arrow(tutorials::kArrowRight, "Level", 50, 50)}));
    mPanel->ShowStep(&tutorial);
    mPanel->Show();
    EXPECT_EQ(mPanel->GetArrowsUsed(), 2);
    // The index is moved by hand, so no engine frame is involved and ShowStep lays out whatever
    // step is current. The new arrow takes slot 0 again, and slot 1, which is left over, must be
    // hidden.
    tutorial.mIndex = 1;
    mPanel->ShowStep(&tutorial);
    mPanel->Show();
    EXPECT_EQ(mPanel->GetArrowsUsed(), 1);
    EXPECT_TRUE(Visible(ArrowAt(0)));
    EXPECT_FALSE(Visible(ArrowAt(1)));
}

TEST_F(TutorialWindowsTest, AnArrowFollowsItsTargetAndKeepsItsPhaseWhileHiddenWithIt)
{
    engine::CTutorial tutorial(1);
    tutorial.AddStep(std::make_unique<TStep>(true, std::initializer_list<tutorials::CHighlightSpec>{
                                                       Arrow(tutorials::kArrowUp, "Target", 10, 20)}));
    mPanel->ShowStep(&tutorial);
    mPanel->Show();
    Tick(100);
    ui::CTutorialArrow* arrow = ArrowAt(0);
    // The target at (100, 100) plus the offset (10, 20) gives (110, 120). After 100 ms, a fifth of
    // the half second, the arrow has risen a fifth of its 20 pixels: 120 - 4 = 116.
    EXPECT_EQ(Place(arrow), (TPlace{110, 116}));
    SetVisible("Target", false);
    Tick(100);
    EXPECT_FALSE(Visible(arrow));
    const float phase = arrow->GetPhase();
    SetVisible("Target", true);
    Tick(100);
    EXPECT_TRUE(Visible(arrow));
    // The phase grows by 1 in 500 ms, so 100 ms add 0.2. An arrow that started over, or that
    // caught up on the time it was hidden, would miss this value.
    EXPECT_NEAR(arrow->GetPhase(), phase + 0.2f, 1e-4f);
}

TEST_F(TutorialWindowsTest, AStepBackHidesTheLevelTwoSecondsLater)
{
    Engine().SelectTutorial(1);
    EngineFrame();
    engine::CGameEngineChanges changes;
    // The record is built by hand, so the step back is reported without bringing the level into a
    // state that causes one.
    changes.mFlags = engine::CGameEngineChanges::kTutorialNotify;
    mPanel->Notify(changes);
    EXPECT_EQ(mPanel->GetText(), mPanel->LookupString("IDS_TUTORIAL_STEP_BACK"));
    EXPECT_EQ(mPanel->GetArrowsUsed(), 0);
    EXPECT_EQ(Place(Find<TWindow>("Bitmap_Character00")), (TPlace{140, 190}));
    Tick(16);
    // 16 + 1900 = 1916 ms is still short of two seconds; the 200 ms that follow make 2116 and pass
    // them.
    Tick(1900);
    EXPECT_FALSE(mPanel->IsLevelHidden());
    Tick(200);
    EXPECT_TRUE(mPanel->IsLevelHidden());
    // The layout stays: a new step start does not re-lay it.
    changes.mFlags = engine::CGameEngineChanges::kTutorialStepStarted;
    mPanel->Notify(changes);
    EXPECT_EQ(mPanel->GetText(), mPanel->LookupString("IDS_TUTORIAL_STEP_BACK"));
}

TEST_F(TutorialWindowsTest, SkipAnsweredYesSwitchesTheTutorialsOffAndNoChangesNothing)
{
    Engine().SelectTutorial(1);
    EngineFrame();
    engine::CProfile& profile = *Engine().GetProfiles().GetCurrentProfile();
    TAnsweredBox no(ui::CMessagebox::kNo);
    mPanel->OnMessageBoxClosed(&no);
    EXPECT_EQ(profile.GetInt("tutsenabled", 1), 1);
    EXPECT_TRUE(Engine().GetTutorials().IsEnabled());
    EXPECT_TRUE(mPanel->IsVisible());
    EXPECT_TRUE(mEvents.mCodes.empty());

    TAnsweredBox yes(ui::CMessagebox::kYes);
    mPanel->OnMessageBoxClosed(&yes);
    EXPECT_EQ(profile.GetInt("tutsenabled", 1), 0);
    EXPECT_FALSE(Engine().GetTutorials().IsEnabled());
    // There is no tick between the answer and this check, so the panel has to go at once and not
    // by way of a timer.
    EXPECT_FALSE(mPanel->IsVisible());
    EXPECT_EQ(mEvents.mCodes, std::vector<int32_t>{tutorials::kEventTutorialsOff});
}

// The steward stands with his words: over the level while the won level's
// fireworks last, over the results once they show.
TEST_F(TutorialWindowsTest, ALostLevelHidesThePanelAndAWonOneMovesItWithItsStewardOverTheResults)
{
    Engine().SelectTutorial(1);
    EngineFrame();
    engine::CGameEngineChanges won;
    won.mFlags = engine::CGameEngineChanges::kLevelWon;
    engine::CLevel& level = *engine::CGameEngine::GetLevel();
    // The level's own state is set along with the record, because the panel's tick goes by that
    // state too, as the end of this test shows.
    level.mObjectives.mAllCompleted = true;
    level.mOver = true;
    mPanel->Notify(won);
    Tick();
    TWindow* flow = Find<TWindow>("LevelFlow");
    TWindow* steward = Find<TWindow>("Bitmap_Character00");
    EXPECT_TRUE(OnScreen(mPanel));
    EXPECT_TRUE(OnScreen(steward));

    SetVisible("LevelFlow", true);
    Tick();
    // The panel, the character and the reward picture are separate windows, so each has to be
    // moved under LevelFlow. One left behind would not stand with the others over the results.
    EXPECT_EQ(mPanel->GetParent(), flow);
    EXPECT_EQ(steward->GetParent(), flow);
    EXPECT_EQ(Find<TWindow>("Bitmap_Metareward")->GetParent(), flow);
    EXPECT_TRUE(OnScreen(mPanel));
    EXPECT_TRUE(OnScreen(steward));

    // The level is still over but no longer completed, which makes it a lost one. No new change
    // record is sent, so the tick alone has to notice it and hide the panel.
    level.mObjectives.mAllCompleted = false;
    Tick();
    EXPECT_FALSE(mPanel->IsVisible());
}

// The tip panel's queue.
TEST_F(TutorialWindowsTest, TipsQueueShowOneAtATimeAndFollowTheirRules)
{
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(6), &Tip(7), &Tip(8)}, *mTips);
    EXPECT_EQ(mTips->GetQueuedCount(), 3);
    // The engine's mark is set when the tip is queued, before it is displayed. The profile's
    // record of the tip is checked after the tick that displays it.
    EXPECT_TRUE(Tip(6).mShownBefore);
    Tick();
    ASSERT_NE(mTips->GetCurrent(), nullptr);
    EXPECT_EQ(mTips->GetCurrent()->mId, 6);
    EXPECT_EQ(Engine().GetProfiles().GetCurrentProfile()->IsTipShown(6), true);
    EXPECT_EQ(mSounds.Count("play DGP1"), 1);

    // After three tips only the late ones; a duplicate is dropped.
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(9), &Tip(18), &Tip(12), &Tip(12)}, *mTips);
    // Four pointers were reported, yet the count goes from 3 to 4. Tip 9 is refused, and a refused
    // tip must not be marked as shown.
    EXPECT_EQ(mTips->GetQueuedCount(), 4);
    EXPECT_FALSE(Tip(9).mShownBefore);
    // A queued tip reported closed leaves the queue and loses its engine mark.
    Report(engine::CGameEngineChanges::kTipClose, {&Tip(7)}, *mTips);
    EXPECT_EQ(mTips->GetQueuedCount(), 3);
    EXPECT_FALSE(Tip(7).mShownBefore);

    // A click within two seconds of game time does nothing; later it closes.
    Tick(1000);
    mTips->OnMouseDown(TPoint{});
    EXPECT_NE(mTips->GetCurrent(), nullptr);
    // 1000 ms were too early for the first click. Another 1100 make 2100 and pass the two seconds,
    // so the same click now counts.
    Tick(1100);
    mTips->OnMouseDown(TPoint{});
    EXPECT_EQ(mTips->GetCurrent(), nullptr);
    // 30 ticks of 16 ms, 480 ms in all, give the panel time to bring up the next tip. That is tip
    // 8, since tip 7 was withdrawn from the queue.
    for (int i = 0; i < 30; ++i)
        Tick();
    ASSERT_NE(mTips->GetCurrent(), nullptr);
    EXPECT_EQ(mTips->GetCurrent()->mId, 8);

    // Past three tips even the money tip goes to the notice.
    Tip(3).mValue = 250;
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(3)}, *mTips);
    EXPECT_TRUE(mNotice->IsVisible());
    // The count reads 3 as it did before tip 6 was clicked away, so it is not the current length
    // of the queue. Withdrawing tip 7 lowered it; displaying and closing tip 6 did not.
    EXPECT_EQ(mTips->GetQueuedCount(), 3);
}

TEST_F(TutorialWindowsTest, TheMoneyTipJumpsAheadAndTheTipOnDisplayIsLost)
{
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(6), &Tip(7)}, *mTips);
    Tick();
    ASSERT_EQ(mTips->GetCurrent()->mId, 6);
    Tip(3).mValue = 250;
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(3)}, *mTips);
    EXPECT_EQ(mSounds.Count("play WASB"), 1);
    // Two tips have been queued so far, so the money tip still goes to the tip panel and the
    // notice must stay closed.
    EXPECT_FALSE(mNotice->IsVisible());
    Tick();
    EXPECT_EQ(mTips->GetCurrent()->mId, 3);
    EXPECT_EQ(mTips->GetCurrent()->mValue, 250);
    // The tip on display stays at the front of the pending list, so the list is now 3, 7. Tip 6
    // has been pushed out and does not return to wait behind the money tip.
    ASSERT_EQ(mTips->GetPending().size(), 2u);
    EXPECT_EQ(mTips->GetPending()[1]->mId, 7);
}

TEST_F(TutorialWindowsTest, TipsWaitWhileTheTutorialShowsAndTheNoticeStandsInForTheMoneyTip)
{
    // Reported while the tutorial panel shows: neither queued nor closed.
    mPanel->Show();
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(6)}, *mTips);
    EXPECT_EQ(mTips->GetQueuedCount(), 0);
    // The panel must be gone before the next part, or it would be the reason the tip is not queued
    // and not the setting.
    mPanel->Hide();

    // Tips off: the money tip opens the notice, never the panel.
    Engine().GetProfiles().GetCurrentProfile()->SetInt("tipsenabled", 0);
    Tip(3).mValue = 500;
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(3)}, *mTips);
    EXPECT_EQ(mTips->GetQueuedCount(), 0);
    EXPECT_TRUE(mNotice->IsVisible());
    EXPECT_EQ(mNotice->GetThreshold(), 500);

    // The notice closes when the money reaches the amount.
    Tick(100);
    // The money equals the amount exactly, so reaching it is enough and exceeding it is not
    // required.
    engine::GetGameEngine().GetLevel()->mBudget.mMoney = 500;
    Tick(16);
    for (int i = 0; i < 30; ++i)
        Tick();
    EXPECT_FALSE(mNotice->IsVisible());
    // Else 7.5 s of game time after it opened.
    engine::GetGameEngine().GetLevel()->mBudget.mMoney = 0;
    // With the money back at 0 the amount cannot be reached, which leaves time as the reason to
    // close. Seven ticks of 1000 ms stay below 7.5 s, and 600 more make 7600.
    ui::GetWindowManager().OpenTipMoney(600);
    for (int i = 0; i < 7; ++i)
        Tick(1000);
    EXPECT_TRUE(mNotice->IsVisible());
    Tick(600);
    // The notice may need some frames to disappear after it starts closing, so 480 ms pass before
    // it is checked.
    for (int i = 0; i < 30; ++i)
        Tick();
    EXPECT_FALSE(mNotice->IsVisible());
}

TEST_F(TutorialWindowsTest, TheTipPanelFreezesUnderThePauseScreenAndHidingItEmptyDropsNothing)
{
    // Hiding with nothing queued removes nothing.
    mTips->HideNow();
    EXPECT_TRUE(mTips->GetPending().empty());

    Report(engine::CGameEngineChanges::kTipShow, {&Tip(6)}, *mTips);
    Tick();
    Tick(100);
    const float alpha = mTips->GetAlpha();
    SetVisible("Paused", true);
    for (int i = 0; i < 5; ++i)
        Tick(100);
    EXPECT_FLOAT_EQ(mTips->GetAlpha(), alpha);

    // Shown and closed in one frame: queued, then closed.
    SetVisible("Paused", false);
    Report(engine::CGameEngineChanges::kTipShow | engine::CGameEngineChanges::kTipClose, {&Tip(8)}, *mTips);
    // The one entry left is tip 6, which is on display. Were the close handled before the show,
    // tip 8 would not be found, would then be queued, and the list would hold two.
    EXPECT_EQ(mTips->GetPending().size(), 1u);
    EXPECT_FALSE(Tip(8).mShownBefore);
}

// A tip and the money notice are layers: a click or a move on the box each
// shows is its own, one beside it, also on the character standing beside a
// tip's box, reaches what lies beneath.
TEST_F(TutorialWindowsTest, ClicksOnALayersBoxAreItsOwnAndBesideItReachWhatLiesBeneath)
{
    // Each layer comes with its own way of opening it, so the same clicks run over both. The
    // notice is 200 by 60, which puts (100, 30) at its centre and (600, 150) well outside.
    const struct {
        const char* mName;
        std::function<void()> mShow;
        // A point of the box, and one beside it.
        TPoint mOn;
        TPoint mBeside;
    } layers[] = {
        {"a tip", [&] { Report(engine::CGameEngineChanges::kTipShow, {&Tip(15)}, *mTips); }, TPoint{300, 380},
         TPoint{180, 380}},
        {"the money notice", [&] { ui::GetWindowManager().OpenTipMoney(600); }, TPoint{100, 30},
         TPoint{600, 150}},
    };
    // What lies beneath each point, in the level.
    for (const TPoint at : {TPoint{300, 380}, TPoint{100, 30}})
        Recorder("Beneath", Find<TWindow>("Level"), at.x - 5, at.y - 5, 10, 10);
    // The small recorders are centred on the points, from 5 before to 5 after. All four exist
    // during both rounds, and the two names tell a click that went through the box from one beside
    // it.
    for (const TPoint at : {TPoint{180, 380}, TPoint{600, 150}})
        Recorder("Beside", Find<TWindow>("Level"), at.x - 5, at.y - 5, 10, 10);
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.mName);
        layer.mShow();
        Tick();
        // Whatever was logged while the layer opened is dropped, so the log holds the six mouse
        // events of this round at most.
        mLog.clear();
        for (const TPoint at : {layer.mOn, layer.mBeside}) {
            Mouse(kEventMouseMove, at.x, at.y);
            Mouse(kEventLeftDown, at.x, at.y);
            Mouse(kEventLeftUp, at.x, at.y);
        }
        // The events at mOn leave no "Beneath" entry, which shows that the box kept them, and the
        // three beside it arrive in order.
        EXPECT_EQ(mLog, (TLog{"Beside move", "Beside down", "Beside up"}));
        // Both are closed whichever was open, so that the next layer is tested without the
        // previous one on screen.
        mTips->HideNow();
        mNotice->HideNow();
    }
}

TEST_F(TutorialWindowsTest, SkippingTipsAnsweredYesSwitchesThemOff)
{
    Report(engine::CGameEngineChanges::kTipShow, {&Tip(6)}, *mTips);
    Tick();
    TAnsweredBox no(ui::CMessagebox::kNo);
    mTips->OnMessageBoxClosed(&no);
    EXPECT_TRUE(Engine().GetTips().IsEnabled());
    EXPECT_TRUE(mEvents.mCodes.empty());
    TAnsweredBox yes(ui::CMessagebox::kYes);
    mTips->OnMessageBoxClosed(&yes);
    EXPECT_EQ(Engine().GetProfiles().GetCurrentProfile()->GetInt("tipsenabled", 1), 0);
    EXPECT_FALSE(Engine().GetTips().IsEnabled());
    EXPECT_EQ(mEvents.mCodes, std::vector<int32_t>{tutorials::kEventTipsOff});
    // The tip on display goes with the answer itself, without a tick in between.
    EXPECT_EQ(mTips->GetCurrent(), nullptr);
}
