// The screen manager: mouse dispatch with fades and carried workers,
// selection, the hit test, the cursor images, the openers with their
// scripts, message boxes, the pause screen and the level screen's notices.
#include "core/platform/log.h"
#include "core/script/lua.h"
#include "core/windows/text.h"
#include "game/tutorials/tipmoney.h"
#include "game/tutorials/tutorial.h"
#include "game/ui/between/metareward.h"
#include "game/ui/dialogs/paused.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/frontend/help.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/frontend/profiles.h"
#include "game/ui/level/levelevent.h"
#include "game/ui/level/levelrequest.h"
#include "game/ui/panels/budget.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/tooltip.h"
#include "tests/game/ui/screenfixture.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

class WindowManagerTest : public TScreenTest {
protected:
    ui::CWindowManager& Manager() { return ui::GetWindowManager(); }

    std::string Global(const char* name)
    {
        lua_State* L = mScript->GetState();
        lua_getglobal(L, name);
        const std::string value = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    int Count(const std::string& text)
    {
        const std::string log = Log();
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
};

} // namespace

TEST_F(WindowManagerTest, NothingIsDispatchedDuringAFadeWhichRunsOneFrameMoreOnReachingItsEnd)
{
    Recorder("w", mMain, 0, 0, 100, 100);
    engine::GetGameEngine().GetClock().Update();
    ASSERT_EQ(engine::GetGameEngine().GetClock().GetInterfaceTime(), 0.0f);
    Manager().StartFadeIn(1.0f, false);
    Mouse(kEventLeftDown, 50, 50);
    EXPECT_TRUE(mLog.empty());

    Frame(500);
    EXPECT_FLOAT_EQ(Manager().GetFade(), 0.5f);
    Frame(500);
    ASSERT_EQ(engine::GetGameEngine().GetClock().GetInterfaceTime(), 1.0f);
    // Exactly at its end the fade still runs for a frame.
    EXPECT_EQ(Manager().GetFade(), 1.0f);
    EXPECT_TRUE(Manager().IsFading());
    Mouse(kEventLeftDown, 50, 50);
    EXPECT_TRUE(mLog.empty());

    Frame(16);
    EXPECT_FALSE(Manager().IsFading());
    EXPECT_EQ(Manager().GetFade(), 1.0f);
    Mouse(kEventLeftDown, 50, 50);
    EXPECT_EQ(mLog, TLog{"w down"});

    // A fade out ends at 0 the same way; a stall counts as 0.16 s.
    Manager().StartFadeOut(-1.0f, false);
    Frame(5000);
    EXPECT_FLOAT_EQ(Manager().GetFade(), 0.84f);
    Frame(500);
    EXPECT_FLOAT_EQ(Manager().GetFade(), 0.34f);
    Frame(500);
    EXPECT_EQ(Manager().GetFade(), 0.0f);
    EXPECT_FALSE(Manager().IsFading());
}

TEST_F(WindowManagerTest, DisabledInputDropsEveryEvent)
{
    TGameRecorder* w = Recorder("w", mMain, 0, 0, 100, 100);
    w->AddInputListener(ui::kListenLeftDown);
    Manager().SetInputDisabled(true);
    Mouse(kEventLeftDown, 50, 50);
    Mouse(kEventLeftDown, 500, 50);
    EXPECT_TRUE(mLog.empty());
    Manager().SetInputDisabled(false);
    Mouse(kEventLeftDown, 500, 50);
    EXPECT_EQ(mLog, TLog{"w down"});
}

TEST_F(WindowManagerTest, CarriedWorkersGoToTheDropAndTheListenersNeverToTheWindowUnderThePoint)
{
    Recorder("under", mMain, 0, 0, 200, 200);
    TGameRecorder* listener = Recorder("listener", mMain, 300, 300, 50, 50);
    for (ui::EInputListener kind :
         {ui::kListenMouseMove, ui::kListenLeftDown, ui::kListenRightDown})
        listener->AddInputListener(kind);
    TGameRecorder* target = Recorder("target", mMain, 400, 400, 50, 50);
    // The hand lets go of its workers only while a level screen is up.
    AddType<ui::CPanelSupport>();
    Run("CPanelSupport{ name = 'PanelSupport' }()");
    Manager().CacheWindow(ui::CWindowManager::Slot::PanelSupport);
    ui::CCursor& cursor = ui::GetCursor();

    struct Case {
        int type;
        int code;
        TLog expected;
        // Whether the workers are still carried afterwards.
        bool carried;
    };
    const std::vector<Case> cases = {
        {kEventLeftDown, 0, {"target drop", "listener down"}, false},
        {kEventMouseMove, 0, {"listener move"}, true},
        {kEventOtherButton, kRightDown, {"listener rightdown"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.back());
        cursor.mAttachment.mCount = 2;
        cursor.mDropTarget = target;
        mLog.clear();
        Mouse(c.type, 50, 50, c.code);
        EXPECT_EQ(mLog, c.expected);
        EXPECT_EQ(cursor.mAttachment.mCount > 0, c.carried);
    }
    // Without workers the window under the point has the press first.
    cursor.ResetDrag(false);
    mLog.clear();
    Mouse(kEventLeftDown, 50, 50);
    EXPECT_EQ(mLog, (TLog{"under down", "listener down"}));
}

TEST_F(WindowManagerTest, SelectionGoesToTheNearestSelectableAncestorOrToNoWindow)
{
    TGameRecorder* panel = Recorder("panel", mMain, 0, 0, 300, 300);
    panel->SetSelectable(true);
    TGameRecorder* child = Recorder("child", panel, 10, 10, 50, 50);
    TGameRecorder* other = Recorder("other", mMain, 400, 0, 100, 100);

    Manager().SelectWindow(child);
    EXPECT_EQ(Manager().GetSelected(), panel);
    EXPECT_TRUE(panel->IsSelected());
    EXPECT_FALSE(child->IsSelected());
    // A press on a child of the selected window deselects and reselects.
    Manager().SelectWindow(child);
    Manager().SelectWindow(panel);
    EXPECT_EQ(mLog, (TLog{"panel selected", "panel deselected", "panel selected"}));

    mLog.clear();
    Manager().SelectWindow(other);
    EXPECT_EQ(Manager().GetSelected(), nullptr);
    EXPECT_EQ(mLog, TLog{"panel deselected"});
    mLog.clear();
    Manager().SelectWindow(other);
    Manager().SelectWindow(nullptr);
    EXPECT_TRUE(mLog.empty());

    // A selected window that goes away is no longer selected.
    Manager().SelectWindow(child);
    delete panel;
    EXPECT_EQ(Manager().GetSelected(), nullptr);
}

TEST_F(WindowManagerTest, TheHitTestStopsAtSpecialPanelsAndOpenWindows)
{
    struct Case {
        const char* name;
        std::function<ui::CWindow*()> make;
        bool open;
        bool visible;
        TPoint point;
        std::vector<std::string> expected;
    };
    const auto plain = [] { return new ui::CWindow; };
    const std::vector<Case> cases = {
        {"plain", plain, false, true, {150, 150}, {"front", "frontchild", "back"}},
        {"plain outside", plain, false, true, {50, 50}, {"back"}},
        {"open", plain, true, true, {150, 150}, {}},
        // An open window hides its siblings behind it wherever the point is.
        {"open outside", plain, true, true, {50, 50}, {}},
        {"hidden", plain, false, false, {150, 150}, {"back"}},
        // The medal popup holds the point only while the mouse is over its
        // board; this one has none, so the point passes on.
        {"medal", [] { return new ui::CMedalAchieved; }, false, true, {150, 150}, {"frontchild", "back"}},
        // The support panel holds the point only on its background; this one
        // has none, so even open it lets the point pass to the level's view.
        {"support", [] { return new ui::CPanelSupport; }, true, true, {150, 150}, {"frontchild", "back"}},
        {"support outside", [] { return new ui::CPanelSupport; }, false, true, {50, 50}, {"back"}},
        // Open or not, outside its area it lets the point pass to the view.
        {"open support outside", [] { return new ui::CPanelSupport; }, true, true, {50, 50}, {"back"}},
        // The warehouse panel and the budget bar likewise hold the point only
        // on their backgrounds.
        {"warehouse", [] { return new ui::CPanelWarehouse; }, false, true, {150, 150}, {"frontchild", "back"}},
        {"budget", [] { return new ui::CBudget; }, false, true, {150, 150}, {"frontchild", "back"}},
        {"budget outside", [] { return new ui::CBudget; }, false, true, {50, 50}, {"back"}},
        {"open budget outside", [] { return new ui::CBudget; }, true, true, {50, 50}, {"back"}},
        {"open medal outside", [] { return new ui::CMedalAchieved; }, true, true, {50, 50}, {"back"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TGameRecorder* back = Recorder("back", mMain, 0, 0, 400, 400);
        ui::CWindow* front = Place(c.make(), mMain, 100, 100, 100, 100);
        front->SetName("front");
        Recorder("frontchild", front, 40, 40, 20, 20);
        if (c.open)
            front->Open();
        if (!c.visible)
            front->Hide();
        std::vector<std::string> names;
        for (ui::CWindow* window : Manager().CollectWindowsAt(c.point, false))
            names.push_back(window->GetName().CStr());
        EXPECT_EQ(names, c.expected);
        EXPECT_EQ(Manager().IsWindowAt(c.point, back, false), !c.expected.empty() && c.expected.back() == "back");
        delete front;
        delete back;
    }
}

TEST_F(WindowManagerTest, CursorImagesLoadOnlyWhenTheKindChanges)
{
    // Values beside the kinds, which change no image.
    const auto none = static_cast<ui::ECursorKind>(0);
    const auto unknown = static_cast<ui::ECursorKind>(3);
    // The main window has set up the normal cursor already; count what each change loads on top of that.
    Manager().SetCursorKind(none);
    const std::string normal = "Missing picture ui/cursors/gfx/cursor_software.png";
    const std::string click = "Missing picture ui/cursors/gfx/cursor_software_click.png";
    const std::string hardware = "Missing picture ui/cursors/gfx/cursor_hardware.png";
    const int normalBefore = Count(normal);
    const int hardwareBefore = Count(hardware);
    Manager().SetCursorKind(ui::kCursorPressed);
    Manager().SetCursorKind(ui::kCursorPressed);
    EXPECT_EQ(Count(click), 1);
    EXPECT_EQ(Count("Missing picture ui/cursors/gfx/cursor_hardware_click.png"), 1);
    Manager().SetCursorKind(unknown);
    EXPECT_EQ(Count(normal), normalBefore);
    EXPECT_EQ(Count(click), 1);
    Manager().SetCursorKind(ui::kCursorNormal);
    EXPECT_EQ(Count(normal), normalBefore + 1);
    EXPECT_EQ(Count(hardware), hardwareBefore + 1);
}

TEST_F(WindowManagerTest, ThePauseScreenNeedsALevel)
{
    Manager().OpenPauseScreen(nullptr);
    EXPECT_FALSE(engine::GetGameEngine().IsAppPaused());

    // The quit screen alone is no level either.
    AddType<ui::CQuit>();
    WriteScript("openwnd_quit.lua", "CQuit{ name = 'Quit', w = 10, h = 10 }()");
    Manager().OpenQuit(nullptr);
    ASSERT_NE(Manager().GetCached(ui::CWindowManager::Slot::Quit), nullptr);
    // The quit screen is gone (its own fade-out over).
    ui::SetWindowVisible(Find("Quit"), false);
    Manager().OpenPauseScreen(nullptr);
    Manager().ClosePauseScreen(nullptr);
    EXPECT_FALSE(engine::GetGameEngine().IsAppPaused());

    // Inside a level the application pauses while the quit screen is away.
    AddType<ui::CPaused>();
    Run("CPaused{ name = 'Paused', w = 10, h = 10 }()");
    ASSERT_NE(Manager().CacheWindow(ui::CWindowManager::Slot::Paused), nullptr);
    auto* paused = Find<ui::CPaused>("Paused");
    paused->Hide();
    Find<ui::CQuit>("Quit")->Show();
    Manager().OpenPauseScreen(nullptr);
    EXPECT_FALSE(engine::GetGameEngine().IsAppPaused());
    EXPECT_FALSE(paused->IsVisible());
    ui::SetWindowVisible(Find("Quit"), false);
    Manager().OpenPauseScreen(nullptr);
    EXPECT_TRUE(engine::GetGameEngine().IsAppPaused());
    EXPECT_TRUE(paused->IsVisible());
    Manager().ClosePauseScreen(nullptr);
    EXPECT_FALSE(engine::GetGameEngine().IsAppPaused());
    // The menu fades out over a third of a second of real time.
    Frame(400);
    paused->OnTimer();
    EXPECT_FALSE(paused->IsVisible());
}

TEST_F(WindowManagerTest, ThePauseScreenStaysHiddenWhileASocialNetworkDialogHoldsTheGame)
{
    AddType<ui::CPaused>();
    AddType<ui::CQuit>();
    Run("CPaused{ name = 'Paused', w = 10, h = 10 }()\nCQuit{ name = 'Quit', w = 10, h = 10 }()");
    ASSERT_NE(Manager().CacheWindow(ui::CWindowManager::Slot::Paused), nullptr);
    ASSERT_NE(Manager().CacheWindow(ui::CWindowManager::Slot::Quit), nullptr);
    auto* paused = Find<ui::CPaused>("Paused");
    paused->Hide();
    Find<ui::CQuit>("Quit")->Hide();

    Facebook_Callback_EnterPause();
    ASSERT_TRUE(IsFacebookPauseActive());
    Manager().OpenPauseScreen(nullptr);
    EXPECT_TRUE(engine::GetGameEngine().IsAppPaused());
    EXPECT_FALSE(paused->IsVisible());
    Facebook_Callback_ExitPause();

    Manager().OpenPauseScreen(nullptr);
    EXPECT_TRUE(engine::GetGameEngine().IsAppPaused());
    EXPECT_TRUE(paused->IsVisible());
    Manager().ClosePauseScreen(nullptr);
    EXPECT_FALSE(engine::GetGameEngine().IsAppPaused());
}

TEST_F(WindowManagerTest, TheLevelScreensNoticesOpenOverTheLevel)
{
    using Slot = ui::CWindowManager::Slot;
    // Outside a level there is nothing to open.
    Manager().OpenLevelRequest(nullptr);
    Manager().OpenLevelEvent(nullptr);
    Manager().OpenTutorialPanel(nullptr);
    Manager().OpenTipMoney(500);

    AddType<ui::CTooltip>();
    AddType<ui::CMessagebox>();
    AddType<ui::CTutorial>();
    AddType<ui::CLevelEvent>();
    AddType<ui::CLevelRequest>();
    AddType<ui::CTipMoney>();
    Run("CTooltip{ name = 'Tooltip', w = 10, h = 10 }()\n"
        "CMessagebox{ name = 'Messagebox', w = 10, h = 10 }()\n"
        "CTutorial{ name = 'Tutorial', w = 10, h = 10 }()\n"
        "CLevelEvent{ name = 'LevelEvent', w = 10, h = 10 }()\n"
        "CLevelRequest{ name = 'LevelRequest', w = 10, h = 10 }()\n"
        "CTipMoney{ name = 'TipMoney', w = 10, h = 10 }()");
    const Slot slots[] = {Slot::Tooltip, Slot::Messagebox, Slot::Tutorial, Slot::LevelEvent, Slot::LevelRequest,
                          Slot::TipMoney};
    for (Slot slot : slots) {
        TWindow* window = Manager().CacheWindow(slot);
        ASSERT_NE(window, nullptr) << Log();
        window->SetFlags(window->GetFlags() & ~kWindowVisible);
    }
    const auto visible = [&](Slot slot) { return (Manager().GetCached(slot)->GetFlags() & kWindowVisible) != 0; };

    struct TCase {
        const char* opener;
        std::function<void()> open;
        Slot shown;
    } cases[] = {
        {"OpenLevelEvent", [&] { Manager().OpenLevelEvent(nullptr); }, Slot::LevelEvent},
        {"OpenTutorialPanel", [&] { Manager().OpenTutorialPanel(nullptr); }, Slot::Tutorial},
        {"OpenTipMoney", [&] { Manager().OpenTipMoney(500); }, Slot::TipMoney},
    };
    for (const TCase& c : cases) {
        c.open();
        EXPECT_TRUE(visible(c.shown)) << c.opener;
    }
    Manager().HideTutorialPanel();
    EXPECT_FALSE(visible(Slot::Tutorial));

    // A request hides the tooltip, the message box, the tutorial and the
    // event letter; the money notice stays. The message box fades out first.
    for (Slot slot : slots)
        ui::WindowCast<ui::CWindow>(Manager().GetCached(slot))->Show();
    Manager().OpenLevelRequest(nullptr);
    Frame(16);
    Manager().GetCached(Slot::Messagebox)->OnTimer();
    for (Slot slot : {Slot::Tooltip, Slot::Messagebox, Slot::Tutorial, Slot::LevelEvent})
        EXPECT_FALSE(visible(slot)) << static_cast<int>(slot);
    EXPECT_TRUE(visible(Slot::LevelRequest));
    EXPECT_TRUE(visible(Slot::TipMoney));
}

TEST_F(WindowManagerTest, AMessageBoxShowsItsTextsWithTheValueInPlaceOfEveryStar)
{
    AddType<ui::CMessagebox>();
    WriteScript("openwnd_messagebox.lua", "CMessagebox{ name = 'Messagebox', x = 100, y = 100, w = 200, h = 100 }()");
    LoadStrings({{"IDS_TITLE", "Short of money"}, {"IDS_TEXT", "You need * coins, * more than now"}});
    TGameRecorder* owner = Recorder("owner", mMain, 0, 0, 10, 10);
    TGameRecorder* opener = Recorder("opener", mMain, 20, 0, 10, 10);

    Manager().OpenMessageBoxWithValue(2, owner, "IDS_TITLE", "IDS_TEXT", "250", opener);
    auto* box = ui::WindowCast<ui::CMessagebox>(Manager().GetCached(ui::CWindowManager::Slot::Messagebox));
    ASSERT_NE(box, nullptr) << Log();
    EXPECT_EQ(box->GetTitle(), TString("Short of money"));
    EXPECT_EQ(box->GetMessage(), TString("You need 250 coins, 250 more than now"));
    EXPECT_EQ(box->GetKind(), 2);
    EXPECT_EQ(box->GetOwner(), owner);
    EXPECT_TRUE(box->IsVisible());
    EXPECT_EQ(mMain->GetChildren().front(), box);

    // The opener loses its hover look on the next frame, once.
    EXPECT_TRUE(mLog.empty());
    Frame(16);
    Frame(16);
    EXPECT_EQ(mLog, TLog{"opener leave"});

    // Without a value the text stays as the table gives it.
    ui::CWindow* window = owner;
    window->ShowMessageBox(owner, "IDS_TITLE", "IDS_TEXT");
    box = ui::WindowCast<ui::CMessagebox>(Manager().GetCached(ui::CWindowManager::Slot::Messagebox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetMessage(), TString("You need * coins, * more than now"));
    EXPECT_EQ(box->GetKind(), 1);
}

TEST_F(WindowManagerTest, LazyOpenersRunTheirScriptOnceAndAMissingWindowIsLogged)
{
    AddType<ui::CProfiles>();
    WriteScript("openwnd_profiles.lua", "gRuns = (gRuns or 0) + 1\nCProfiles{ name = 'Profiles', w = 10, h = 10 }()");
    Manager().OpenProfiles(nullptr);
    auto* profiles = Find<ui::CProfiles>("Profiles");
    ASSERT_NE(profiles, nullptr) << Log();
    EXPECT_TRUE(profiles->IsVisible());
    profiles->Hide();
    Manager().OpenProfiles(nullptr);
    EXPECT_TRUE(profiles->IsVisible());
    EXPECT_EQ(Global("gRuns"), "1");

    // A script that makes no window leaves the slot empty every time, and
    // ends the game as a failed load does.
    WriteScript("openwnd_help.lua", "gHelpRuns = (gHelpRuns or 0) + 1");
    Manager().OpenHelp(nullptr);
    Manager().OpenHelp(nullptr);
    EXPECT_EQ(Global("gHelpRuns"), "2");
    EXPECT_EQ(Manager().GetCached(ui::CWindowManager::Slot::Help), nullptr);
    EXPECT_TRUE(engine::GetGameEngine().HasLoadFailed());
    EXPECT_EQ(Count("ERROR: Loading failed: no window \"Help\" was created by its screen script"), 2);

    // Cleared, the cache runs the script again; a window going away leaves
    // its slot.
    Manager().ClearCache();
    Manager().OpenProfiles(nullptr);
    EXPECT_EQ(Global("gRuns"), "2");
    delete Find("Profiles");
    EXPECT_EQ(Manager().GetCached(ui::CWindowManager::Slot::Profiles), nullptr);
}

TEST_F(WindowManagerTest, TheRewardScreenCountsTheSealedLevelsOfTheProfile)
{
    AddType<ui::CMetaReward>();
    WriteScript("openwnd_metareward.lua", "gParts = parts\nCMetaReward{ name = 'MetaReward', w = 10, h = 10 }()");
    engine::CProfiles& profiles = engine::GetGameEngine().GetProfiles();
    ASSERT_TRUE(profiles.CreateProfile("Ann"));
    engine::CProfile* profile = profiles.GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    for (int level : {1, 12, 35})
        profile->SaveLevelRecord(level, 100, 60, true);
    profile->SaveLevelRecord(2, 100, 60, false);

    Manager().OpenMetaReward(12, true, false);
    EXPECT_EQ(Global("gParts"), "3");
    auto* reward = ui::WindowCast<ui::CMetaReward>(Manager().GetCached(ui::CWindowManager::Slot::MetaReward));
    ASSERT_NE(reward, nullptr) << Log();
    EXPECT_TRUE(reward->IsVisible());
}

TEST_F(WindowManagerTest, TheTooltipFollowsTheCursorWithinTheScreensMargins)
{
    AddType<ui::CTooltip>();
    Run("CTooltip{ name = 'Tooltip', w = 200, h = 40, Text{ name = 'Text_Message', w = 200, h = 40 } }()");
    ASSERT_NE(Manager().CacheWindow(ui::CWindowManager::Slot::Tooltip), nullptr) << Log();
    auto* tooltip = Find<ui::CTooltip>("Tooltip");
    TText* text = Find<TText>("Text_Message");
    ASSERT_NE(text, nullptr);
    struct Case {
        int x;
        int y;
        int width;
        int left;
        int top;
    };
    const Case cases[] = {
        {100, 100, 200, 120, 115},
        // Past the right or bottom margin the tooltip ends at 780 / 585.
        {700, 100, 200, 580, 115},
        {100, 570, 200, 120, 545},
        {700, 570, 200, 580, 545},
        {560, 530, 200, 580, 545},
        {559, 529, 200, 579, 544},
        // Wider than the room it starts left of the screen.
        {100, 100, 900, -120, 115},
    };
    for (const Case& c : cases) {
        tooltip->SetSize(c.width, 40);
        ui::GetCursor().OnMouseMove(c.x, c.y);
        Manager().ShowTooltip("Build here");
        const TRect rect = tooltip->GetScreenRect();
        EXPECT_EQ(rect.mLeft, c.left) << c.x << "," << c.y;
        EXPECT_EQ(rect.mTop, c.top) << c.x << "," << c.y;
        EXPECT_TRUE(tooltip->IsVisible());
        EXPECT_EQ(text->GetLabel(), TString("Build here"));
    }
    Manager().HideTooltip();
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_EQ(text->GetLabel(), TString(""));
}

TEST_F(WindowManagerTest, AShownPanelHidesTheBuildPanelAndTheTooltipAndIsHandedToTheLevelView)
{
    Recorder("Level", mMain, 0, 0, 800, 600);
    TGameRecorder* build = Recorder("BuildPanel", mMain, 0, 0, 100, 100);
    TGameRecorder* tooltip = Recorder("Tooltip", mMain, 0, 0, 100, 20);
    TGameRecorder* support = Recorder("PanelSupport", mMain, 0, 0, 100, 100);
    support->Hide();
    // Without a build panel the level screen is not up and nothing changes.
    Manager().ShowPanel(support);
    EXPECT_FALSE(support->IsVisible());
    EXPECT_TRUE(mLog.empty());

    using Slot = ui::CWindowManager::Slot;
    for (Slot slot : {Slot::Level, Slot::BuildPanel, Slot::Tooltip})
        Manager().CacheWindow(slot);
    Manager().ShowPanel(support);
    EXPECT_TRUE(support->IsVisible());
    EXPECT_FALSE(build->IsVisible());
    EXPECT_FALSE(tooltip->IsVisible());
    EXPECT_EQ(mLog, TLog{"Level shown PanelSupport"});

    mLog.clear();
    Manager().OpenBuildPanel();
    EXPECT_TRUE(build->IsVisible());
    EXPECT_EQ(mLog, TLog{"Level shown BuildPanel"});
}
