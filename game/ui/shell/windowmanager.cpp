// The game's screen manager over the framework's windows.
#include "game/ui/shell/windowmanager.h"

#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/prefsdb.h"
#include "core/windows/windowmanager.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/tutorials/tipmoney.h"
#include "game/tutorials/tutorial.h"
#include "game/ui/between/metareward.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/between/metastructurelevelinfo.h"
#include "game/ui/between/story.h"
#include "game/ui/dialogs/demolish.h"
#include "game/ui/dialogs/facebookquit.h"
#include "game/ui/dialogs/fruitminigame.h"
#include "game/ui/dialogs/gathering.h"
#include "game/ui/dialogs/options.h"
#include "game/ui/frontend/credits.h"
#include "game/ui/frontend/foreglance.h"
#include "game/ui/frontend/highscores.h"
#include "game/ui/frontend/mainmenu.h"
#include "game/ui/frontend/medal.h"
#include "game/ui/frontend/medalachieved.h"
#include "game/ui/frontend/medalinfo.h"
#include "game/ui/frontend/medals.h"
#include "game/ui/frontend/name.h"
#include "game/ui/level/level.h"
#include "game/ui/level/levelevent.h"
#include "game/ui/level/leveloverlay.h"
#include "game/ui/level/levelrequest.h"
#include "game/ui/panels/budget.h"
#include "game/ui/panels/mainpanelminiforceupgrades.h"
#include "game/ui/panels/panelsupport.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/panels/panelwarehouseburglar.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "game/ui/shell/load.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/tooltip.h"
#include "game/ui/widgets/window.h"

#include <algorithm>
#include <initializer_list>

namespace ui {

namespace {

// Indexed by the slot's number, so the names must stand in the order of the Slot values. Each is
// also the name its screen script gives the window, because CacheWindow finds the window by it.
constexpr const char* kSlotNames[] = {
    "Load", "MainMenu", "Profiles", "Name", "Options", "HighScores", "Medals", "MedalInfo", "Credits", "Help", "Quit",
    "Foreglance", "Level", "LevelOverlay", "Warehouse", "PanelSupport", "PanelProcessing", "BuildPanel", "FruitBoost",
    "Objectives", "ObjectiveCompleted", "MiniforceUpgrades", "Minishop", "Burglar", "WoodProcessingMiniGame",
    "FruitMiniGame", "Tooltip", "Messagebox", "LevelContinue", "LevelScroller", "LevelEvent", "LevelRequest",
    "LevelFlow", "Budget", "Tutorial", "TutorialTip", "TipMoney", "MedalAchieved", "Demolish", "LevelSkunk",
    "Gathering", "Paused", "MetaStructure", "MetaStructureLevelInfo", "MetaReward", "Story", "Ending", "FacebookQuit",
};
// This catches a name that is missing or one too many, but not two that have changed places: those
// would compile and cache one screen in the other's slot.
static_assert(std::size(kSlotNames) == static_cast<size_t>(CWindowManager::Slot::Count));

// The levels that can add a part to the chateau.
constexpr int kChateauLevels = 35;

// The level screen's windows that show the level as it stands: they move
// only with the level's clock.
bool IsLevelSlot(CWindowManager::Slot slot)
{
    using Slot = CWindowManager::Slot;
    // IsAnimating passes over these slots while the game is paused. A slot not listed, such as the
    // tooltip or the pause screen, still counts as moving during a pause, so a new panel that runs
    // on the level's clock belongs here.
    switch (slot) {
    case Slot::Level:
    case Slot::LevelOverlay:
    case Slot::LevelScroller:
    case Slot::Warehouse:
    case Slot::PanelSupport:
    case Slot::PanelProcessing:
    case Slot::BuildPanel:
    case Slot::Objectives:
    case Slot::MiniforceUpgrades:
    case Slot::Minishop:
    case Slot::Burglar:
    case Slot::Budget:
    case Slot::LevelSkunk:
        return true;
    default:
        return false;
    }
}

// The main menu's picture sets by the first level reached that shows them;
// beyond the last level the first set shows again.
constexpr struct {
    // The rows must rise by this number, because GetMenuNumber goes through them all and keeps the
    // last one that fits.
    int mFirstLevel;
    int mMenuNumber;
} kMenuNumbers[] = {{0, 1}, {7, 2}, {13, 3}, {17, 4}, {19, 5}, {25, 6}, {28, 7}, {31, 8}, {35, 9}, {36, 1}};

// The windows the level screen keeps, in the order it finds them, and
// whether each starts hidden.
constexpr struct {
    // Each slot named here must have been created by the level's script or one of
    // kLevelScreenScripts before OpenLevelScreen caches it, or CacheWindow reports a load failure.
    // Since Options, Help and Quit are cached here too, OpenLazily finds them inside a level and
    // does not run their scripts a second time.
    CWindowManager::Slot mSlot;
    bool mHidden;
} kLevelScreenSlots[] = {
    {CWindowManager::Slot::Level, false},
    {CWindowManager::Slot::LevelOverlay, false},
    {CWindowManager::Slot::Warehouse, false},
    {CWindowManager::Slot::PanelSupport, false},
    {CWindowManager::Slot::Demolish, true},
    {CWindowManager::Slot::Gathering, true},
    {CWindowManager::Slot::MedalAchieved, true},
    {CWindowManager::Slot::PanelProcessing, true},
    {CWindowManager::Slot::Budget, false},
    {CWindowManager::Slot::Objectives, false},
    {CWindowManager::Slot::ObjectiveCompleted, false},
    {CWindowManager::Slot::BuildPanel, true},
    {CWindowManager::Slot::MiniforceUpgrades, true},
    {CWindowManager::Slot::FruitBoost, true},
    {CWindowManager::Slot::Minishop, true},
    {CWindowManager::Slot::Burglar, true},
    {CWindowManager::Slot::WoodProcessingMiniGame, true},
    {CWindowManager::Slot::FruitMiniGame, true},
    {CWindowManager::Slot::LevelSkunk, true},
    {CWindowManager::Slot::Tooltip, true},
    {CWindowManager::Slot::Messagebox, true},
    {CWindowManager::Slot::LevelContinue, true},
    {CWindowManager::Slot::LevelScroller, false},
    {CWindowManager::Slot::LevelEvent, true},
    {CWindowManager::Slot::LevelRequest, true},
    {CWindowManager::Slot::LevelFlow, true},
    {CWindowManager::Slot::Tutorial, true},
    {CWindowManager::Slot::TutorialTip, true},
    {CWindowManager::Slot::TipMoney, true},
    {CWindowManager::Slot::Paused, true},
    {CWindowManager::Slot::Options, true},
    {CWindowManager::Slot::Help, true},
    {CWindowManager::Slot::Quit, true},
};

// The dialogs every level screen brings along, after the level's own
// script.
constexpr const char* kLevelScreenScripts[] = {
    "ui/openwnd_tooltip.lua", "ui/openwnd_paused.lua", "ui/openwnd_options.lua", "ui/openwnd_help.lua",
    "ui/openwnd_messagebox.lua", "ui/openwnd_quit.lua",
};

// The tooltip's place beside the cursor, and the screen margins it keeps.
constexpr int kTooltipOffsetX = 20;
constexpr int kTooltipOffsetY = 15;
constexpr int kTooltipRight = 780;
constexpr int kTooltipBottom = 585;

// The game's side of a window; null for a framework window.
IWindow* GameSide(TWindow* window)
{
    // A null window gives null as well, so callers can pass an empty slot straight in.
    return dynamic_cast<IWindow*>(window);
}

// Moves the window so that its top-left lies at the screen point.
void MoveToScreen(TWindow* window, int x, int y)
{
    // MoveTo takes a place inside the parent, so the screen point is converted first. A window
    // without a parent takes the screen point as it is.
    TPoint point{x, y};
    if (TWindow* parent = window->GetParent())
        parent->ScreenToClient(point);
    window->MoveTo(point.x, point.y);
}

// The levels of the current profile finished with the royal seal.
int CountSealedLevels()
{
    const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    int parts = 0;
    // Without a current profile the loop ends before its first round and the count is 0. The three
    // results start afresh for each level, so a seal cannot carry over from the level before.
    for (int level = 1; profile && level <= kChateauLevels; ++level) {
        int score = 0;
        int time = 0;
        bool quality = false;
        profile->GetLevelRecord(level, score, time, quality);
        parts += quality ? 1 : 0;
    }
    return parts;
}

bool IsGameCompleted()
{
    // The mark is kept per player, in the profile's own row of the store. No profile, no store or
    // no entry all read as not completed.
    const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    TPrefsDB* store = engine::CGameEngine::GetPrefsDB();
    return profile && store && store->GetInt("gamecompleted", 0, profile->GetRow()) != 0;
}

} // namespace

bool CWindowManager::CSpiderHitTest::Visit(TWindow* window)
{
    // A hidden window is passed over with everything in it, even children that are marked visible
    // themselves. The return value tells whether the search may go on to what lies behind: true
    // lets it go on, false ends it.
    if (!(window->GetFlags() & kWindowVisible))
        return true;
    CWindow* game = WindowCast<CWindow>(window);
    // A plain framework window is not a hit itself, but game windows may sit inside it, so its
    // children are still searched.
    if (!game) {
        window->VisitChildren(*this, false);
        return true;
    }
    // The medal popup and the support panel take the point for themselves
    // and their children; the warehouse panel and the budget bar hide what
    // lies behind them without being hit themselves.
    // Outside their area these panels let the point pass on even while
    // open: the level's view lies behind them.
    const bool holding = WindowCast<CMedalAchieved>(window) || WindowCast<CPanelSupport>(window);
    const bool covering = WindowCast<CPanelWarehouse>(window) || WindowCast<CBudget>(window);
    // The area is tested without the caller's flag and the hit with it. Where the two answers
    // differ, the panel keeps the point from what lies behind but is missing from the result
    // itself.
    if (holding && game->ContainsPoint(mPoint, false)) {
        if (game->IsHitTarget() && game->ContainsPoint(mPoint, mFlag))
            mResult->push_back(game);
        window->VisitChildren(*this, false);
        return false;
    }
    if (covering && game->ContainsPoint(mPoint, false))
        return false;
    // Any other open game window stops the search at once, wherever the point lies: neither it nor
    // its children are added.
    if (!holding && !covering && game->IsOpen())
        return false;
    if (game->IsHitTarget() && game->ContainsPoint(mPoint, mFlag))
        mResult->push_back(game);
    window->VisitChildren(*this, false);
    return true;
}

CWindowManager::CWindowManager() = default;

CWindowManager::~CWindowManager()
{
    for (std::list<CWindow*>& list : mListeners)
        list.clear();
}

// ------------------------------------------------------------------ screens

TString CWindowManager::SlotName(Slot slot)
{
    return kSlotNames[static_cast<size_t>(slot)];
}

template <class T>
T* CWindowManager::Cached(Slot slot) const
{
    // Null when the slot is empty or holds a window of another class. Callers test the result,
    // which is how a request for a screen that is not loaded comes to do nothing.
    return WindowCast<T>(GetCached(slot));
}

void CWindowManager::RunScript(const TString& prelude, const TString& file)
{
    // The script runs for the main window, and CacheWindow afterwards searches below that same
    // window for what it made. The prelude carries values to the script as assignments, such as
    // "parts=07".
    engine::CGameEngine::RunScript(GetMainWindow(), prelude, file);
}

TWindow* CWindowManager::CacheWindow(Slot slot)
{
    TWindow* window = FindWindowByName(SlotName(slot));
    // Every screen is asked for by the player; without its window the game
    // would stand on a black screen or a button that does nothing.
    if (!window)
        engine::GetGameEngine().ReportLoadFailure(
            TString::Format("no window \"%s\" was created by its screen script", SlotName(slot).CStr()));
    // A failed search is stored too. That replaces any older pointer in the slot, and OpenLazily
    // will run the script again the next time it is asked.
    mCache[static_cast<size_t>(slot)] = window;
    return window;
}

TWindow* CWindowManager::OpenLazily(Slot slot, const char* file)
{
    // The script runs just once as long as the slot stays filled; ClearCache empties it at each
    // change of full screen. The new window is hidden at once so that the caller can fill it in
    // before showing it.
    if (!GetCached(slot)) {
        RunScript(TString(), file);
        if (CacheWindow(slot))
            HideSlot(slot);
    }
    return GetCached(slot);
}

void CWindowManager::ShowSlot(Slot slot)
{
    if (IWindow* window = GameSide(GetCached(slot)))
        window->Show();
}

bool CWindowManager::IsShown(Slot slot) const
{
    const TWindow* window = GetCached(slot);
    return window && (window->GetFlags() & kWindowVisible);
}

bool CWindowManager::IsAnimating() const
{
    // Answers whether the picture may still change. A fade alone is enough for a yes, since it
    // alters the whole screen whatever the windows do. After that only cached windows are asked.
    if (mFading)
        return true;
    const engine::CGameEngine& engine = engine::GetGameEngine();
    const bool gamePaused = engine.IsAppPaused() || engine.IsUiPaused();
    for (std::size_t i = 0; i < mCache.size(); ++i) {
        TWindow* window = mCache[i];
        if (!window || !(window->GetFlags() & kWindowVisible))
            continue;
        // With the game paused and just the level view and its budget bar showing, both are
        // skipped here and the answer is no. Add a visible pause screen and the answer depends on
        // that screen alone.
        if (gamePaused && IsLevelSlot(static_cast<Slot>(i)))
            continue;
        CWindow* shown = WindowCast<CWindow>(window);
        // A window that is not a game window cannot say whether it is still, so it is taken to be
        // moving.
        if (!shown || !shown->IsStill())
            return true;
    }
    return false;
}

void CWindowManager::HideSlot(Slot slot)
{
    if (IWindow* window = GameSide(GetCached(slot)))
        window->Hide();
}

CLoad* CWindowManager::OpenLoadScreen(int level, bool straightToLevel)
{
    OpenLazily(Slot::Load, "ui/openwnd_load.lua");
    CLoad* load = Cached<CLoad>(Slot::Load);
    if (load) {
        // The target is set before the screen is shown, so that it is never on view with the
        // target of an earlier load.
        load->SetLoadTarget(level, straightToLevel);
        load->Show();
    }
    return load;
}

void CWindowManager::ShowLevelInfo(int level, TWindow* window)
{
    // The slot is filled by OpenProgressMap, so while the map is not loaded the call does nothing.
    if (CMetaStructureLevelInfo* info = Cached<CMetaStructureLevelInfo>(Slot::MetaStructureLevelInfo)) {
        info->SetLevel(level);
        info->PlaceBeside(window);
        info->Show();
    }
}

void CWindowManager::HideLevelInfo()
{
    HideSlot(Slot::MetaStructureLevelInfo);
}

void CWindowManager::OpenForeglance(TWindow* opener)
{
    // Not opened lazily: the script runs at every call, and the slot then holds the window found
    // under that name.
    RunScript(TString(), "ui/openwnd_foreglance.lua");
    if (CForeglance* screen = WindowCast<CForeglance>(CacheWindow(Slot::Foreglance))) {
        screen->ShowMedals();
        screen->Show();
    }
    // The next Update sends the opener one OnMouseLeave and forgets it. If the opener is destroyed
    // before that, ForgetWindow clears the pointer.
    mOpener = opener;
}

void CWindowManager::OpenEnding()
{
    // The selection is dropped directly, so the window that had it gets no OnDeselected and a drag
    // is not cancelled, as they would be through SelectWindow.
    mSelected = nullptr;
    RunScript(TString(), "ui/openwnd_ending.lua");
    CacheWindow(Slot::Ending);
    ShowSlot(Slot::Ending);
}

void CWindowManager::CloseEnding()
{
    engine::GetGameEngine().StopAllSounds();
    HideSlot(Slot::Ending);
}

void CWindowManager::CloseStory()
{
    HideSlot(Slot::Story);
}

void CWindowManager::OpenProfiles(TWindow* opener)
{
    OpenLazily(Slot::Profiles, "ui/openwnd_profiles.lua");
    ShowSlot(Slot::Profiles);
    mOpener = opener;
}

void CWindowManager::OpenNameEntry(engine::CProfile* profile, int mode, TWindow* opener)
{
    OpenLazily(Slot::Name, "ui/openwnd_name.lua");
    if (CName* name = Cached<CName>(Slot::Name)) {
        name->SetProfile(profile);
        name->SetMode(mode);
        name->Show();
    }
    mOpener = opener;
}

void CWindowManager::OpenHighScores(TWindow* opener)
{
    OpenLazily(Slot::HighScores, "ui/openwnd_highscores.lua");
    if (CHighScores* scores = Cached<CHighScores>(Slot::HighScores)) {
        // The window is kept between visits, so its contents are brought up to date before each
        // showing. OpenMedals does the same.
        scores->Refresh();
        scores->Show();
    }
    mOpener = opener;
}

void CWindowManager::OpenMedals(TWindow* opener)
{
    // One script makes both the medal screen and its info window, so the test on the first slot
    // stands for both. ShowMedalInfo depends on this and does nothing until the medals have been
    // opened once.
    if (!GetCached(Slot::Medals)) {
        RunScript(TString(), "ui/openwnd_medals.lua");
        for (Slot slot : {Slot::Medals, Slot::MedalInfo}) {
            if (CacheWindow(slot))
                HideSlot(slot);
        }
    }
    if (CMedals* medals = Cached<CMedals>(Slot::Medals)) {
        medals->Refresh();
        medals->Show();
    }
    mOpener = opener;
}

void CWindowManager::ShowMedalInfo(CMedal* medal)
{
    if (CMedalInfo* info = Cached<CMedalInfo>(Slot::MedalInfo)) {
        info->SetMedal(medal);
        info->Show();
    }
}

void CWindowManager::HideMedalInfo()
{
    HideSlot(Slot::MedalInfo);
}

void CWindowManager::OpenOptions(engine::CProfile* profile, TWindow* opener)
{
    OpenLazily(Slot::Options, "ui/openwnd_options.lua");
    if (COptions* options = Cached<COptions>(Slot::Options)) {
        options->SetProfile(profile);
        options->Show();
    }
    mOpener = opener;
}

void CWindowManager::OpenCredits(TWindow* opener)
{
    OpenLazily(Slot::Credits, "ui/openwnd_credits.lua");
    if (CCredits* credits = Cached<CCredits>(Slot::Credits)) {
        // The medals won since the last visit show too.
        credits->ShowMedals();
        credits->Show();
    }
    mOpener = opener;
}

void CWindowManager::OpenHelp(TWindow* opener)
{
    OpenLazily(Slot::Help, "ui/openwnd_help.lua");
    ShowSlot(Slot::Help);
    mOpener = opener;
}

void CWindowManager::OpenQuit(TWindow* opener)
{
    if (TWindow* quit = OpenLazily(Slot::Quit, "ui/openwnd_quit.lua")) {
        quit->SetZOrder(1);
        ShowSlot(Slot::Quit);
    }
    mOpener = opener;
}

void CWindowManager::OpenFacebookQuit()
{
    // The script gets no window to work in, unlike those started by RunScript, and the dialog is
    // looked for under the top modal window instead of the main window. CacheWindow could
    // therefore not be used here.
    engine::CGameEngine::RunScript(nullptr, TString(), "ui/openwnd_facebookquit.lua");
    ::TWindowManager* framework = ::GetWindowManager();
    TModalWindow* top = framework ? framework->GetTopModal() : nullptr;
    CFacebookQuit* quit = WindowCast<CFacebookQuit>(top ? top->FindChild(SlotName(Slot::FacebookQuit), -1) : nullptr);
    mCache[static_cast<size_t>(Slot::FacebookQuit)] = quit;
    if (!quit) {
        // A missing window is written to the log but not reported as a load failure, and the game
        // goes on without the confirmation.
        WriteLog("Screen manager: no window \"%s\" was created.", SlotName(Slot::FacebookQuit).CStr());
        return;
    }
    // The dialog is made modal before it is shown, so that it takes the input from the first
    // moment it is visible.
    framework->PushModal(quit);
    quit->Show();
}

void CWindowManager::ShowLevelContinue()
{
    ShowSlot(Slot::LevelContinue);
}

void CWindowManager::RunNewStructureScript(TWindow* window)
{
    // Here the script works on the window given by the caller, not on the main window, and nothing
    // is cached: the new structure has no slot.
    engine::CGameEngine::RunScript(window, TString(), "ui/openwnd_newstructure.lua");
}

void CWindowManager::RunNewFruitTreeScript(TWindow* window)
{
    engine::CGameEngine::RunScript(window, TString(), "ui/openwnd_newfruittree.lua");
}

void CWindowManager::HideBuildPanel()
{
    HideSlot(Slot::BuildPanel);
}

CMainPanelMiniforceUpgrades* CWindowManager::ShowMiniforceUpgrades()
{
    ShowSlot(Slot::MiniforceUpgrades);
    return Cached<CMainPanelMiniforceUpgrades>(Slot::MiniforceUpgrades);
}

void CWindowManager::HideMiniforceUpgrades()
{
    HideSlot(Slot::MiniforceUpgrades);
}

void CWindowManager::ShowMinishop()
{
    // The minishop and the wood processing game share their turn: showing either hides the other.
    // A change to one of these two methods needs its counterpart in the other.
    ShowSlot(Slot::Minishop);
    HideSlot(Slot::WoodProcessingMiniGame);
}

void CWindowManager::ShowWoodProcessingMiniGame()
{
    ShowSlot(Slot::WoodProcessingMiniGame);
    HideSlot(Slot::Minishop);
}

void CWindowManager::HideWoodProcessingMiniGame()
{
    HideSlot(Slot::WoodProcessingMiniGame);
}

void CWindowManager::OpenFruitMiniGame(TWindow* tree)
{
    // This slot, like those of the burglar, demolish and gathering windows below, is filled by
    // OpenLevelScreen and no other method. Outside a level these calls do nothing. Each window
    // gets its subject before it is shown.
    if (CFruitMiniGame* game = Cached<CFruitMiniGame>(Slot::FruitMiniGame)) {
        game->SetTree(tree);
        game->Show();
    }
}

void CWindowManager::OpenBurglarPanel(CMainPanelMaterial* counter, engine::CLevelCommitable* theft)
{
    if (CPanelWarehouseBurglar* panel = Cached<CPanelWarehouseBurglar>(Slot::Burglar)) {
        panel->Open(counter, theft);
        panel->Show();
    }
}

void CWindowManager::HideBurglarPanel()
{
    HideSlot(Slot::Burglar);
}

void CWindowManager::OpenDemolish(TWindow* structure, int workers)
{
    if (CDemolish* demolish = Cached<CDemolish>(Slot::Demolish)) {
        demolish->Open(structure, workers);
        demolish->Show();
    }
}

void CWindowManager::OpenGathering(TWindow* tree, int workers)
{
    if (CGathering* gathering = Cached<CGathering>(Slot::Gathering)) {
        gathering->SetTarget(tree, workers);
        gathering->Show();
    }
}

void CWindowManager::QueueMedalAchieved(int medal)
{
    // The popup is cached on the level screen and on the progress map. Where neither has filled
    // the slot, the call drops the medal's popup.
    if (CMedalAchieved* popup = Cached<CMedalAchieved>(Slot::MedalAchieved))
        popup->Enqueue(medal);
}

void CWindowManager::HideTooltip()
{
    if (CTooltip* tooltip = Cached<CTooltip>(Slot::Tooltip)) {
        tooltip->Hide();
        // The text is emptied as well, so that the old words are not seen when the tooltip comes
        // up again.
        tooltip->SetText(TString());
    }
}

void CWindowManager::ShowTooltip(const TString& text)
{
    CTooltip* tooltip = Cached<CTooltip>(Slot::Tooltip);
    if (!tooltip)
        return;
    tooltip->SetText(text);
    tooltip->Show();
    const CCursor& cursor = GetCursor();
    MoveToScreen(tooltip, cursor.mX + kTooltipOffsetX, cursor.mY + kTooltipOffsetY);
    // Kept inside the screen's right and bottom margins; one wider than the
    // screen starts left of it.
    const TRect rect = tooltip->GetScreenRect();
    // The rectangle is read after the text is set and the first move is made, since both decide
    // where its edges fall. With the cursor at 700, 560 and a tooltip of 100 by 40, it lies first
    // at 720, 575 and ends at 820, 615. That is 40 and 30 past the margins, so it moves to 680,
    // 545.
    MoveToScreen(tooltip, rect.mLeft - std::max(0, rect.mRight - kTooltipRight),
                 rect.mTop - std::max(0, rect.mBottom - kTooltipBottom));
}

void CWindowManager::OpenTutorialPanel(engine::CTutorialStep* step)
{
    if (CTutorial* panel = Cached<CTutorial>(Slot::Tutorial)) {
        // A null step is allowed: the panel is then shown with no tutorial set.
        panel->ShowStep(step ? step->mTutorial : nullptr);
        panel->Show();
    }
}

void CWindowManager::HideTutorialPanel()
{
    HideSlot(Slot::Tutorial);
}

void CWindowManager::OpenTipMoney(int32_t value)
{
    if (CTipMoney* notice = Cached<CTipMoney>(Slot::TipMoney)) {
        notice->SetValue(value);
        notice->Show();
    }
}

void CWindowManager::RefusePurchase(TWindow* asker, int32_t price)
{
    // This only announces the refusal, with the asker and the price, to whatever waits for the
    // event. It stops nothing, so the caller must leave the purchase undone itself.
    tutorials::CCustomEvent event(tutorials::kEventNotAffordable, asker);
    event.mAmount = price;
    engine::GetGameEngine().DispatchEvent(event);
}

void CWindowManager::OpenPauseScreen(TWindow* opener)
{
    TWindow* quit = GetCached(Slot::Quit);
    // Both windows are cached together only on the level screen; the progress map has the quit
    // dialog but no pause screen, so nothing can be paused there. While the quit dialog is up the
    // call is refused, so that the two do not lie over each other.
    if (!GetCached(Slot::Paused) || !quit || (quit->GetFlags() & kWindowVisible))
        return;
    // The game is paused even when the social-network pause is active; in that case just the
    // picture of the pause screen is left out. ClosePauseScreen makes the matching resume.
    engine::GetGameEngine().PauseApplication();
    if (!IsFacebookPauseActive())
        ShowSlot(Slot::Paused);
    mOpener = opener;
}

void CWindowManager::ClosePauseScreen(TWindow* opener)
{
    if (!GetCached(Slot::Paused))
        return;
    HideSlot(Slot::Paused);
    engine::GetGameEngine().ResumeApplication();
    mOpener = opener;
}

void CWindowManager::OpenLevelRequest(engine::CObjective* request)
{
    // The bubble takes the place of these windows, and they are hidden even if the bubble itself
    // turns out to be missing.
    for (Slot slot : {Slot::Tooltip, Slot::Messagebox, Slot::Tutorial, Slot::LevelEvent})
        HideSlot(slot);
    if (CLevelRequest* bubble = Cached<CLevelRequest>(Slot::LevelRequest)) {
        bubble->SetRequest(request);
        bubble->Show();
    }
}

void CWindowManager::OpenLevelEvent(engine::CLevelCommitable* event)
{
    if (CLevelEvent* letter = Cached<CLevelEvent>(Slot::LevelEvent)) {
        letter->QueueEvent(event);
        letter->Show();
    }
}

void CWindowManager::OpenLevelFlow(TWindow* window)
{
    for (Slot slot : {Slot::Tooltip, Slot::Messagebox, Slot::LevelEvent, Slot::LevelRequest})
        HideSlot(slot);
    if (TWindow* flow = GetCached(Slot::LevelFlow)) {
        flow->SetParent(window);
        ShowSlot(Slot::LevelFlow);
    }
}

void CWindowManager::OpenMetaReward(int level, bool seal, bool finalLevel)
{
    const int parts = CountSealedLevels();
    if (!GetCached(Slot::MetaReward)) {
        // Two digits at least, so 7 sealed levels give "parts=07"; Lua reads a leading zero as
        // plain decimal. The script sees the number only when the window is first made, which is
        // why Open is handed the current count again each time.
        RunScript(TString::Format("parts=%.2d", parts), "ui/openwnd_metareward.lua");
        if (CacheWindow(Slot::MetaReward))
            HideSlot(Slot::MetaReward);
    }
    if (CMetaReward* reward = Cached<CMetaReward>(Slot::MetaReward)) {
        reward->Open(level, IsGameCompleted(), seal, parts, finalLevel);
        reward->Show();
    }
}

CMessagebox* CWindowManager::PrepareMessageBox(int kind, IWindow* owner, const TString& titleLabel)
{
    // Unlike the lazily opened dialogs, the box's script runs for every message. A caller must
    // therefore use the box returned here and not one kept from an earlier message.
    RunScript(TString(), "ui/openwnd_messagebox.lua");
    if (CacheWindow(Slot::Messagebox))
        HideSlot(Slot::Messagebox);
    CMessagebox* box = Cached<CMessagebox>(Slot::Messagebox);
    if (box) {
        box->SetKind(kind);
        box->SetOwner(owner);
        box->SetTitle(box->LookupString(titleLabel));
    }
    return box;
}

void CWindowManager::ShowMessageBox(CMessagebox* box, const TString& text, TWindow* opener)
{
    // The box must not be null; the callers check what PrepareMessageBox gave them.
    box->SetMessage(text);
    box->Show();
    box->SetZOrder(1);
    mOpener = opener;
    // Selecting the box takes the selection from the window that had it and cancels a drag in
    // progress, so workers are not left on the cursor behind the message.
    SelectWindow(box);
}

void CWindowManager::OpenMessageBox(int kind, IWindow* owner, const TString& titleLabel, const TString& textLabel,
                                    TWindow* opener)
{
    if (CMessagebox* box = PrepareMessageBox(kind, owner, titleLabel))
        ShowMessageBox(box, box->LookupString(textLabel), opener);
}

void CWindowManager::OpenMessageBoxWithValue(int kind, IWindow* owner, const TString& titleLabel,
                                             const TString& textLabel, const TString& value, TWindow* opener)
{
    if (CMessagebox* box = PrepareMessageBox(kind, owner, titleLabel)) {
        TString text = box->LookupString(textLabel);
        // Every star in the text is replaced: "Level *" with the value "7" becomes "Level 7". A
        // text without a star is shown unchanged, and the value is then not seen.
        text.Replace("*", value, TString::kReplaceAll);
        ShowMessageBox(box, text, opener);
    }
}

void CWindowManager::ShowPanel(CWindow* panel)
{
    // The build panel's slot stands for a loaded level screen; without it nothing is shown or
    // hidden.
    if (!GetCached(Slot::BuildPanel))
        return;
    HideSlot(Slot::BuildPanel);
    HideSlot(Slot::Tooltip);
    // A null panel is allowed. The build panel and tooltip are then closed, nothing opens, and the
    // level is told that no panel shows. OpenBuildPanel passes the build panel itself, which is
    // hidden above and shown again here.
    if (panel)
        panel->Show();
    if (auto* level = Cached<CWindow>(Slot::Level))
        level->OnPanelShown(panel);
}

void CWindowManager::OpenBuildPanel()
{
    CWindow* panel = Cached<CWindow>(Slot::BuildPanel);
    ShowPanel(panel);
    SelectWindow(panel);
}

TWindow* CWindowManager::GetWindow(Slot slot)
{
    // The search by name serves the time when a window exists but is not cached yet, such as while
    // the level's scripts are still running. What it finds is not stored, so the slot stays empty
    // for CacheWindow to fill.
    return GetCached(slot) ? GetCached(slot) : FindWindowByName(SlotName(slot));
}

CLevel* CWindowManager::GetLevel()
{
    return WindowCast<CLevel>(GetWindow(Slot::Level));
}

CWindow* CWindowManager::GetWarehouse()
{
    return WindowCast<CWindow>(GetWindow(Slot::Warehouse));
}

CWindow* CWindowManager::GetPanelProcessing()
{
    return WindowCast<CWindow>(GetWindow(Slot::PanelProcessing));
}

CLevelOverlay* CWindowManager::GetLevelOverlay()
{
    return WindowCast<CLevelOverlay>(GetWindow(Slot::LevelOverlay));
}

TWindow* CWindowManager::FindWindowByName(const TString& name)
{
    CMainWindow* main = GetMainWindow();
    return main ? main->FindChild(name, -1) : nullptr;
}

void CWindowManager::ClearCache()
{
    // Forgets the windows without deleting them. It goes before TearDownScreen, which deletes
    // them, so that no slot points at a window that is being destroyed.
    mCache.fill(nullptr);
    mOpener = nullptr;
}

// ---------------------------------------------------------- screen switches

void CWindowManager::TearDownScreen()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine.StopAllSounds();
    // A level runs only under its own screen, whose briefing starts its
    // time again; the tips forget the windows that go with the screen.
    engine.PauseGame();
    engine.GetTips().ResetTips();
    for (std::list<CWindow*>& list : mListeners)
        list.clear();
    // Input that the old screen had switched off comes back, or the new one could not be used. The
    // selection and the drag are let go before the windows are deleted, because both can refer to
    // one of them. A running fade is left alone.
    mInputDisabled = false;
    mSelected = nullptr;
    GetCursor().ResetDrag(false);
    if (CMainWindow* main = GetMainWindow())
        main->DeleteChildren();
    mFullScreenOpening = NumberScreenOpening();
}

int CWindowManager::GetMenuNumber(int reached)
{
    int number = kMenuNumbers[0].mMenuNumber;
    for (const auto& row : kMenuNumbers) {
        // There is no early end, so the last fitting row wins. A player who reached level 15
        // passes the rows for 0, 7 and 13 and gets set 3; level 35 gives set 9, and 36 or more
        // gives set 1 again. A number below 0 keeps the first row's set.
        if (reached >= row.mFirstLevel)
            number = row.mMenuNumber;
    }
    return number;
}

void CWindowManager::OpenMainMenu()
{
    ClearCache();
    TearDownScreen();
    int reached = 0;
    if (const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile())
        reached = profile->GetInt("reached", 0);
    // The count of sealed levels and the menu's picture set are fixed when the script runs. The
    // menu is built anew at every call, so both are current. Without a profile they are set 1 and
    // no parts.
    RunScript(TString::Format("menu_number=%.2d; parts=%.2d", GetMenuNumber(reached), CountSealedLevels()),
              "ui/openwnd_mainmenu.lua");
    CacheWindow(Slot::MainMenu);
    if (CMainMenu* menu = Cached<CMainMenu>(Slot::MainMenu)) {
        menu->ShowDecor(IsGameCompleted());
        menu->Show();
    }
}

void CWindowManager::ShowPlayerDataNotice()
{
    const TPrefsDB* store = engine::CGameEngine::GetPrefsDB();
    const bool setAside = store && !store->GetSetAsidePath().IsEmpty();
    // Without a store nothing can be kept, so this is false and the notice appears, while the
    // other conditions taken from the store are false.
    const bool kept = store && store->IsKept();
    const bool otherKey = store && store->IsUnderAnotherKey();
    const bool elsewhere = store && !store->GetOtherInstalls().empty();
    if (!setAside && kept && !elsewhere && !HasLogFailed())
        return;
    CMessagebox* box = PrepareMessageBox(1, nullptr, "IDS_MESSAGEBOX_TITLE_PLAYER_DATA");
    if (!box)
        return;
    TString text;
    // Each finding becomes a paragraph of its own. If old data was set aside and the log failed
    // too, the two texts end up in one box with an empty line between them, in the order of the
    // calls below.
    auto add = [&](const char* label, const TString& value) {
        TString part = box->LookupString(label);
        part.Replace("*", value, TString::kReplaceAll);
        text = text.IsEmpty() ? part : text.Concat("\n\n").Concat(part);
    };
    if (setAside)
        add("IDS_MESSAGEBOX_MESSAGE_PLAYERS_SET_ASIDE", store->GetSetAsidePath());
    if (elsewhere) {
        TString folders;
        for (const TString& folder : store->GetOtherInstalls())
            folders = folders.IsEmpty() ? folder : folders.Concat(", ").Concat(folder);
        add("IDS_MESSAGEBOX_MESSAGE_PLAYERS_ELSEWHERE", folders);
    }
    // Data under another key gets its own text, which takes the place of the general one; the two
    // are not shown together.
    if (otherKey)
        add("IDS_MESSAGEBOX_MESSAGE_PLAYERS_OTHER_KEY", TString());
    else if (!kept)
        add("IDS_MESSAGEBOX_MESSAGE_NOTHING_KEPT", TString());
    if (HasLogFailed())
        add("IDS_MESSAGEBOX_MESSAGE_NO_LOG", GetLogPath());
    ShowMessageBox(box, text, nullptr);
}

void CWindowManager::OpenProgressMap(int level)
{
    // With the map already loaded it is just shown again, and the level passed in has no effect:
    // it reaches the map only when the map is built. To show a newly completed level, the slot
    // must have been emptied by a change of screen.
    if (!GetCached(Slot::MetaStructure)) {
        ClearCache();
        TearDownScreen();
        RunScript(TString(), "ui/openwnd_metastructure.lua");
        if (CacheWindow(Slot::MedalAchieved))
            HideSlot(Slot::MedalAchieved);
        if (CMetaStructure* map = WindowCast<CMetaStructure>(CacheWindow(Slot::MetaStructure)))
            map->SetCompletedLevel(level);
        // The quit dialog has its own script, run after the map's. Having it cached and hidden
        // here lets OpenQuit show it without running that script again.
        RunScript(TString(), "ui/openwnd_quit.lua");
        for (Slot slot : {Slot::MetaStructureLevelInfo, Slot::Quit}) {
            if (CacheWindow(slot))
                HideSlot(slot);
        }
    }
    ShowSlot(Slot::MetaStructure);
}

void CWindowManager::OpenLevelScreen()
{
    using SetUp = void (CWindowManager::*)();
    // Entry 0 belongs to level 1, so the order must follow the level numbers. With 22 entries,
    // level 22 takes the last one, and level 23, like any number below 1, goes to
    // SetUpLevelTutorials. A new entry is picked up through the array's size.
    static constexpr SetUp kSetUps[] = {
        &CWindowManager::SetUpLevel01Tutorials, &CWindowManager::SetUpLevel02Tutorials,
        &CWindowManager::SetUpLevel03Tutorials, &CWindowManager::SetUpLevel04Tutorials,
        &CWindowManager::SetUpLevel05Tutorials, &CWindowManager::SetUpLevel06Tutorials,
        &CWindowManager::SetUpLevel07Tutorials, &CWindowManager::SetUpLevel08Tutorials,
        &CWindowManager::SetUpLevel09Tutorials, &CWindowManager::SetUpLevel10Tutorials,
        &CWindowManager::SetUpLevel11Tutorials, &CWindowManager::SetUpLevel12Tutorials,
        &CWindowManager::SetUpLevel13Tutorials, &CWindowManager::SetUpLevel14Tutorials,
        &CWindowManager::SetUpLevel15Tutorials, &CWindowManager::SetUpLevel16Tutorials,
        &CWindowManager::SetUpLevel17Tutorials, &CWindowManager::SetUpLevel18Tutorials,
        &CWindowManager::SetUpLevel19Tutorials, &CWindowManager::SetUpLevel20Tutorials,
        &CWindowManager::SetUpLevel21Tutorials, &CWindowManager::SetUpLevel22Tutorials,
    };
    // The cache is emptied before the tutorials are set up, so that nothing done there reaches a
    // window of the old screen through its slot. The old windows themselves are deleted further
    // down.
    ClearCache();
    engine::CGameEngine& engine = engine::GetGameEngine();
    const int level = engine.GetLevelNumber();
    if (mTutorialsSkipped && engine::IsCheatMode())
        engine.SelectTutorial(-1);
    else if (level >= 1 && level <= static_cast<int>(std::size(kSetUps)))
        (this->*kSetUps[level - 1])();
    else
        SetUpLevelTutorials(level);
    TearDownScreen();
    GetCursor().ResetDrag(true);

    int paydays = 0;
    int objectives = 0;
    int optionals = 0;
    // If no level runs, the counts stay 0, and the script still finds all its variables set.
    if (engine::CLevel* running = engine::CGameEngine::GetLevel()) {
        paydays = static_cast<int>(running->mBudget.mLastMonth);
        objectives = running->mObjectives.GetObjectiveList(nullptr, false);
        optionals = running->mObjectives.mBags.mBagsWithOptional;
    }
    RunScript(TString::Format("MaxStructuresPerLevel = %d; Paydays = %d; NumberOfObjectives = %d; "
                              "NumberOfOptionals = %d;",
                              1, paydays, objectives, optionals),
              "ui/openwnd_level.lua");
    for (const char* script : kLevelScreenScripts)
        RunScript(TString(), script);
    // Caching waits until all scripts have run, because the list mixes windows from the level's
    // script with the dialogs added after it. A window that starts hidden is hidden here, whatever
    // its script did.
    for (const auto& entry : kLevelScreenSlots) {
        if (CacheWindow(entry.mSlot) && entry.mHidden)
            HideSlot(entry.mSlot);
    }
    TWindow* objectivesPanel = GetCached(Slot::Objectives);
    if (TWindow* flow = GetCached(Slot::LevelFlow); flow && objectivesPanel)
        MoveWindowUnder(flow, objectivesPanel);
    // The appeal and coin tokens end their flight on the counters of the
    // top strip and pop there, so they are drawn in front of the strip and
    // not under it with the rest of the level view.
    TWindow* view = GetCached(Slot::Level);
    TWindow* budget = GetCached(Slot::Budget);
    if (view && budget && budget->GetParent()) {
        for (const char* name : {"LevelFlyingPaydays", "LevelFlyingAppeals"}) {
            if (TWindow* tokens = view->FindChild(name, -1)) {
                MoveWindowUnder(budget->GetParent(), tokens);
                // The tokens can be ordered against the budget bar only once they share its
                // parent, so the move comes first. If a token layer is missing, the other is still
                // moved.
                tokens->MoveNextToSibling(budget);
            }
        }
    }
    // The level comes last, when the other windows are cached and in their places.
    ShowSlot(Slot::Level);
}

void CWindowManager::OpenStory(int level, bool chateauPart, bool thenLevel, bool seal)
{
    ClearCache();
    TearDownScreen();
    RunScript(TString(), "ui/openwnd_story.lua");
    CacheWindow(Slot::Story);
    if (CStory* story = Cached<CStory>(Slot::Story)) {
        story->Show();
        // The story is started after it is shown, the other way round from the screens that are
        // filled in first.
        story->Start(level, chateauPart, thenLevel, seal);
    }
}

// -------------------------------------------------------------------- input

std::list<CWindow*>* CWindowManager::ListOf(
    std::array<std::list<CWindow*>, kListenLongPress>& lists, EInputListener kind)
{
    // The kinds count from 1 and the lists from 0, and the last kind, kListenLongPress, falls on
    // the last list. Any kind outside the range gives null, and adding or removing a listener for
    // it does nothing.
    return kind >= kListenMouseMove && kind <= kListenLongPress
               ? &lists[static_cast<size_t>(kind - 1)]
               : nullptr;
}

void CWindowManager::AddListener(EInputListener kind, CWindow* window)
{
    std::list<CWindow*>* list = ListOf(mListeners, kind);
    // A window that joins twice is listed once. It hears each event once, and a single removal
    // takes it out.
    if (list && std::find(list->begin(), list->end(), window) == list->end())
        list->push_back(window);
}

void CWindowManager::RemoveListener(EInputListener kind, CWindow* window)
{
    if (std::list<CWindow*>* list = ListOf(mListeners, kind))
        list->remove(window);
}

namespace {

// What the listener lists call: the game's side of a window, not the
// framework handlers of the same names, which count the event as handled.
void TellMouseDown(CWindow& window, TPoint point)
{
    static_cast<IWindow&>(window).OnMouseDown(point);
}

void TellMouseUp(CWindow& window, TPoint point)
{
    static_cast<IWindow&>(window).OnMouseUp(point);
}

void TellMouseMove(CWindow& window, TPoint point)
{
    static_cast<IWindow&>(window).OnMouseMove(point);
}

void TellRightMouseDown(CWindow& window, TPoint point)
{
    window.OnRightMouseDown(point);
}

void TellRightMouseUp(CWindow& window, TPoint point)
{
    window.OnRightMouseUp(point);
}

void TellLongPress(CWindow& window, TPoint point)
{
    window.OnLongPress(point);
}

} // namespace

bool CWindowManager::DispatchMouse(TPoint screenPoint, int type, int code)
{
    // The caller is told the event was taken even if a fade or disabled input swallowed it, so
    // such an event does not go on to anything else.
    DispatchMouseTo(nullptr, screenPoint, type, code);
    return true;
}

bool CWindowManager::DispatchMouse(TPoint screenPoint, int type, int code, TWindow& pressTarget)
{
    // For a press whose target was found when the button went down. Using that window saves a
    // second hit test, which could find another one if the screen has changed in the meantime.
    DispatchMouseTo(&pressTarget, screenPoint, type, code);
    return true;
}

void CWindowManager::DispatchMouseTo(TWindow* target, TPoint screenPoint, int type, int code)
{
    // The last test refuses an event raised by a handler while the tree is still working on the
    // first. It covers the tree alone: by the time the listeners are told, the mark is off again.
    if (mInputDisabled || mFading || mDispatching)
        return;
    // The number must move on before the event is routed. Game windows that handle it in the tree
    // are marked with it, and Notify uses that to avoid telling them a second time.
    ++mEventSerial;
    CCursor& cursor = GetCursor();
    // Read before the event goes out, because the event itself may pick workers up or put them
    // down. Only a change from empty to carrying during a press begins a drag, so a press made
    // with workers already in hand does not start another.
    const bool wasCarrying = cursor.mAttachment.IsCarrying();
    if (wasCarrying && DispatchToCarriedWorkers(screenPoint, type, code))
        return;
    if (!target)
        target = WindowAt(screenPoint);
    // With no window under the point the tree is skipped, but the listeners still hear the event.
    RouteThroughTree(target, screenPoint, type, code);
    NotifyListeners(screenPoint, type, code);
    // A press, short or held, that picked workers up may drag them.
    const bool press = type == kEventLeftDown || (type == kEventOtherButton && code == kLongPress);
    if (press && !wasCarrying && cursor.mAttachment.IsCarrying())
        cursor.BeginDrag(screenPoint);
}

TWindow* CWindowManager::WindowAt(TPoint screenPoint)
{
    CMainWindow* main = GetMainWindow();
    if (!main)
        return nullptr;
    // The point is this method's own copy, so the caller's stays in screen coordinates.
    main->ScreenToClient(screenPoint);
    return main->DeepestChildAtPoint(screenPoint, -1);
}

bool CWindowManager::DispatchToCarriedWorkers(TPoint screenPoint, int type, int code)
{
    CCursor& cursor = GetCursor();
    // While workers are carried, moves and presses of either button reach the listeners but no
    // window in the tree, so dropping workers on a button does not also click it. Releases and
    // long presses return false and take the normal way.
    if (type == kEventMouseMove) {
        Notify(kListenMouseMove, screenPoint, TellMouseMove);
        return true;
    }
    if (type == kEventLeftDown) {
        // The drop comes first, so the listeners of this press see the cursor as the drop has left
        // it.
        cursor.Drop(cursor.mDropTarget);
        Notify(kListenLeftDown, screenPoint, TellMouseDown);
        cursor.OnLeftButtonDown();
        return true;
    }
    if (type == kEventOtherButton && code == kRightDown) {
        cursor.CancelDrag();
        Notify(kListenRightDown, screenPoint, TellRightMouseDown);
        cursor.OnRightButtonDown();
        return true;
    }
    return false;
}

void CWindowManager::RouteThroughTree(TWindow* target, TPoint screenPoint, int type, int code)
{
    CMainWindow* main = GetMainWindow();
    if (!target || target == main)
        return;
    // A framework control that was hovered when the window system's event
    // came takes its presses and releases straight from there, for itself
    // and the parts it is drawn with, and counts no events as game windows
    // do: handing them over again would click it twice (a check box would
    // undo itself). One that joined the hover list only now, from the press
    // handed over here, still needs its release from here.
    TApplication* application = TApplication::Instance();
    const TWindowManager* windows = application ? application->GetWindowManager() : nullptr;
    // A long press is made by the main window from a held button and does not come from the window
    // system, so no framework control has received it already. It is left out here and goes to its
    // target in every case.
    const bool buttonEvent
        = type == kEventLeftDown || type == kEventLeftUp || (type == kEventOtherButton && code != kLongPress);
    // The climb covers a press on a part of a control, such as the label inside a button: the part
    // may not be the one that takes the event, but a parent on the way up is.
    for (TWindow* w = target; buttonEvent && windows && w && w != main; w = w->GetParent()) {
        if (windows->TakesHoverEvent(w) && !GameSide(w))
            return;
    }
    TPoint inTarget = screenPoint;
    target->ScreenToClient(inTarget);
    TPlatformEvent event;
    event.type = type;
    event.value = code;
    event.x = inTarget.x;
    event.y = inTarget.y;
    // The mark holds off nested events during this one call. The target is not touched afterwards,
    // since a click may close the window it was given to.
    mDispatching = true;
    target->HandleEvent(event, false);
    mDispatching = false;
}

// Every listener of the kind hears the event, in the order they joined,
// unless it already handled it through the tree. A listener may leave the
// list while the others are told.
void CWindowManager::Notify(EInputListener kind, TPoint screenPoint, TListenerCall call)
{
    // The kind must be a valid one: the result of ListOf is used unchecked.
    std::list<CWindow*>& list = *ListOf(mListeners, kind);
    const std::vector<CWindow*> listeners(list.begin(), list.end());
    for (CWindow* window : listeners) {
        // The order of the two tests matters. A window that left the list may be gone, so it is
        // looked up by address before its serial is read. With A, B and C listed, if A removes B,
        // then B is skipped and C is still told; one that joins meanwhile waits for the next
        // event.
        if (std::find(list.begin(), list.end(), window) != list.end() && window->GetEventSerial() != mEventSerial)
            call(*window, screenPoint);
    }
}

void CWindowManager::NotifyListeners(TPoint screenPoint, int type, int code)
{
    CCursor& cursor = GetCursor();
    switch (type) {
    case kEventLeftDown:
        Notify(kListenLeftDown, screenPoint, TellMouseDown);
        break;
    case kEventOtherButton:
        if (code == kRightUp) {
            Notify(kListenRightUp, screenPoint, TellRightMouseUp);
        } else if (code == kRightDown) {
            Notify(kListenRightDown, screenPoint, TellRightMouseDown);
            cursor.OnRightButtonUp();
        } else if (code == kLongPress) {
            Notify(kListenLongPress, screenPoint, TellLongPress);
        }
        break;
    case kEventLeftUp:
        Notify(kListenLeftUp, screenPoint, TellMouseUp);
        // The cursor hears of the release after the listeners, so they still find it in the state
        // it had while the button was down.
        cursor.OnLeftButtonUp(screenPoint);
        break;
    case kEventMouseMove:
        Notify(kListenMouseMove, screenPoint, TellMouseMove);
        break;
    default:
        break;
    }
}

void CWindowManager::SelectWindow(TWindow* window)
{
    // Catches the selected window itself, and null when nothing is selected. A click on an
    // unselectable child passes this test, and the climb may lead back to the selected window,
    // which is then deselected and selected again.
    if (window == static_cast<TWindow*>(mSelected))
        return;
    CWindow* candidate = nullptr;
    // The nearest selectable window wins, starting with the clicked one. If there is none up to
    // the root, or the window is null, the old selection is still given up and nothing is
    // selected.
    for (TWindow* w = window; w && !candidate; w = w->GetParent()) {
        CWindow* game = WindowCast<CWindow>(w);
        if (game && game->IsSelectable())
            candidate = game;
    }
    if (mSelected) {
        GetCursor().CancelDrag();
        // During this call the old window is still recorded as selected; by the time OnSelected
        // runs, the new one is.
        mSelected->OnDeselected();
    }
    mSelected = candidate;
    if (candidate)
        candidate->OnSelected();
}

const std::vector<CWindow*>& CWindowManager::CollectWindowsAt(TPoint screenPoint, bool flag)
{
    // The result is one shared list that the next call overwrites, IsWindowAt included. Whoever
    // needs it longer must copy it. Without a main window it is empty.
    mHits.clear();
    mHitTest.mResult = &mHits;
    mHitTest.mPoint = screenPoint;
    mHitTest.mFlag = flag;
    if (CMainWindow* main = GetMainWindow())
        main->VisitChildren(mHitTest, false);
    return mHits;
}

bool CWindowManager::IsWindowAt(TPoint screenPoint, const CWindow* window, bool flag)
{
    const std::vector<CWindow*>& hits = CollectWindowsAt(screenPoint, flag);
    return std::find(hits.begin(), hits.end(), window) != hits.end();
}

void CWindowManager::ForgetWindow(TWindow* window)
{
    // Drops each pointer this class and the cursor hold to the window, so a new member that
    // remembers a window needs a line here too. Nothing is called on the window: it gets no
    // OnDeselected and no OnMouseLeave.
    for (std::list<CWindow*>& list : mListeners)
        list.remove_if([window](CWindow* listener) { return static_cast<TWindow*>(listener) == window; });
    if (static_cast<TWindow*>(mSelected) == window)
        mSelected = nullptr;
    if (mOpener == window)
        mOpener = nullptr;
    std::replace(mCache.begin(), mCache.end(), window, static_cast<TWindow*>(nullptr));
    // The hand cursor tells its hovered object and drop target when they
    // change; a window that is gone is neither.
    CCursor& cursor = GetCursor();
    if (cursor.mHovered && cursor.mHovered == dynamic_cast<IWindow*>(window))
        cursor.mHovered = nullptr;
    if (static_cast<TWindow*>(cursor.mDropTarget) == window)
        cursor.mDropTarget = nullptr;
}

// ------------------------------------------------------ frame, fade, cursor

void CWindowManager::Update()
{
    mDt = mClock.Elapsed(InterfaceTime());

    // The button that opened a screen loses its hover look.
    if (TWindow* opener = mOpener) {
        // Taken out before the call, so the opener is told once, and a handler that sets a new
        // opener does not have it wiped out.
        mOpener = nullptr;
        opener->OnMouseLeave();
    }

    if (mFading) {
        // The step is limited so that one slow frame does not jump through the whole fade. The
        // rate is per second, with its sign giving the direction: 2 takes the fade from 0 to 1 in
        // about half a second, and -2 takes it back.
        mFade += mFadeRate * LimitFrameStep(mDt);
        if (mFade > 1.0f) {
            mFade = 1.0f;
            mFading = false;
        } else if (mFade < 0.0f) {
            mFade = 0.0f;
            mFading = false;
        }
        if (mFadeMusic) {
            // The music follows the fade: a stored volume of 600 at a fade of 0.5 gives 0.3. The
            // last step still passes here with the fade at exactly 0 or 1, and the next line then
            // ends the following.
            engine::GetGameEngine().SetMusicVolume(static_cast<float>(mFadeMusicVolume) * mFade / 1000.0f);
            mFadeMusic = mFading;
        }
    }
}

void CWindowManager::StartFadeIn(float rate, bool withMusic)
{
    mFade = 0.0f;
    mFadeRate = rate;
    // Restarting the clock keeps the time before the fade, such as a long load, out of its first
    // step. The rate must be positive here, or the first Update would end the fade at 0.
    mClock.Start(InterfaceTime());
    mFading = true;
    mFadeMusic = withMusic;
}

void CWindowManager::StartFadeOut(float rate, bool withMusic)
{
    mFade = 1.0f;
    // Must be negative, since the fade starts at 1 and would otherwise end there with the first
    // Update.
    mFadeRate = rate;
    bool fullScreen = false;
    bool muted = false;
    int soundVolume = 0;
    // Of the four options only the music volume is kept. It is read as the fade begins, and later
    // steps scale this value, so each is measured from the full volume and not from one already
    // lowered. A later fade-in uses it again.
    engine::GetGameEngine().GetOptions(fullScreen, muted, soundVolume, mFadeMusicVolume);
    mClock.Start(InterfaceTime());
    mFading = true;
    mFadeMusic = withMusic;
}

void CWindowManager::SetCursorKind(ECursorKind kind)
{
    if (kind == mCursorKind)
        return;
    // Stored before the pictures are set, so the kind counts as current even if no application
    // exists yet, and asking for the same kind again will not set them. A kind without pictures is
    // recorded too and leaves the old cursor on view.
    mCursorKind = kind;
    const char* primary = nullptr;
    const char* secondary = nullptr;
    if (kind == kCursorNormal) {
        primary = "ui/cursors/gfx/cursor_software.png";
        secondary = "ui/cursors/gfx/cursor_hardware.png";
    } else if (kind == kCursorPressed) {
        primary = "ui/cursors/gfx/cursor_software_click.png";
        secondary = "ui/cursors/gfx/cursor_hardware_click.png";
    }
    TApplication* application = TApplication::Instance();
    if (!primary || !application)
        return;
    engine::CAssetManager& assets = engine::GetGameEngine().GetAssets();
    application->SetMouseCursor(assets.GetTexture(primary), 1, 1, false);
    application->SetMouseCursor(assets.GetTexture(secondary), 1, 1, true);
}

CWindowManager& GetWindowManager()
{
    // Made at the first call, so code that runs during start-up can use it in any order.
    static CWindowManager manager;
    return manager;
}

void MoveWindowUnder(TWindow* parent, TWindow* window)
{
    // Both windows must exist. The old parent lets go first, so that the window is not a child of
    // two parents, which would both draw it and delete it. A window that already has the right
    // parent is taken out and added again, which can change its place among its siblings.
    if (TWindow* previous = window->GetParent())
        previous->RemoveChild(window);
    parent->AddChild(window, true);
    window->SetZOrder(1);
}

} // namespace ui
