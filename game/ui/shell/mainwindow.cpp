// The game's root window, created once by the main screen script.
#include "game/ui/shell/mainwindow.h"

#include "core/platform/application.h"
#include "core/platform/gamestate.h"
#include "core/platform/platformevent.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "core/script/lua.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbr_photopost.h"
#include "core/windows/image.h"
#include "core/windows/modalwindow.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/tutorials/tutorialsteps.h"
#include "game/tutorials/tutorialtips.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/dialogs/options.h"
#include "game/ui/level/level.h"
#include "game/ui/shell/facebookcallbackscript.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <list>
#include <memory>
#include <utility>

namespace ui {

namespace {

CMainWindow* gMainWindow = nullptr;
bool gMainWindowCreated = false;
int gPendingFullScreen = -1;

constexpr int kLastLevel = 35;
constexpr float kMaxTimeScale = 6.0f;

// What lies over the screens without being part of one: a picture with
// nothing on it (a tutorial character), and a game window that no pointer
// reaches and that is not open (a tip, the tutorial's panel, its arrows,
// the level's passing effects). One of them coming or going while the
// button is down does not take the click from its screen.
bool LiesOverScreens(TWindow* window)
{
    if (WindowCast<TImage>(window, &TImage::Create))
        return window->GetChildren().empty();
    auto* game = WindowCast<CWindow>(window);
    return game && !game->IsHitTarget() && !game->IsOpen();
}

// The deepest window at the point (in the window's coordinates), looking
// beneath whatever lies over the screens; the window itself when no child
// is there.
TWindow* DeepestScreenPartAt(TWindow& window, TPoint point)
{
    const std::list<TWindow*>& children = window.GetChildren();
    for (auto from = children.begin();;) {
        TWindow* child = window.ChildAtPoint(point, from);
        if (child == &window)
            return &window;
        if (!LiesOverScreens(child)) {
            child->ParentToLocal(point);
            return DeepestScreenPartAt(*child, point);
        }
        from = std::next(std::find(from, children.end(), child));
    }
}

// The window of the id, the root itself or a window shown under it; null
// once it has gone or while it is hidden.
TWindow* FindShownWindow(TWindow& root, int id)
{
    if (root.GetId() == id)
        return &root;
    for (TWindow* child : root.GetChildren()) {
        if (!(child->GetFlags() & kWindowVisible))
            continue;
        if (TWindow* window = FindShownWindow(*child, id))
            return window;
    }
    return nullptr;
}

// A script function's userdata: the window and the member it calls.
template <class Member>
struct TBoundMember {
    CMainWindow* mWindow;
    Member mMember;
};

using TStringMember = void (CMainWindow::*)(const TString&);
using TVoidMember = void (CMainWindow::*)();
using TNumberMember = bool (CMainWindow::*)(double);

template <class Member>
const TBoundMember<Member>& Bound(lua_State* state)
{
    return *static_cast<const TBoundMember<Member>*>(lua_touserdata(state, lua_upvalueindex(1)));
}

int CallMethodWithStringArg(lua_State* state)
{
    const auto& bound = Bound<TStringMember>(state);
    const char* text = lua_tostring(state, 1);
    (bound.mWindow->*bound.mMember)(text ? TString(text) : TString());
    return 0;
}

int CallMethodNoArgs(lua_State* state)
{
    const auto& bound = Bound<TVoidMember>(state);
    (bound.mWindow->*bound.mMember)();
    return 0;
}

int CallMethodWithNumberArgReturningBool(lua_State* state)
{
    const auto& bound = Bound<TNumberMember>(state);
    lua_pushboolean(state, (bound.mWindow->*bound.mMember)(lua_tonumber(state, 1)) ? 1 : 0);
    return 1;
}

TWindowManager* Windows()
{
    TApplication* application = TApplication::Instance();
    return application ? application->GetWindowManager() : nullptr;
}

template <class Member>
void RegisterMember(const char* name, CMainWindow* window, Member member, lua_CFunction trampoline)
{
    TWindowManager* windows = Windows();
    TWindowScript* script = windows ? windows->GetWindowScript() : nullptr;
    if (!script)
        return;
    lua_State* state = script->GetState();
    lua_pushstring(state, name);
    *static_cast<TBoundMember<Member>*>(lua_newuserdata(state, sizeof(TBoundMember<Member>))) = {window, member};
    lua_pushcclosure(state, trampoline, 1);
    lua_settable(state, LUA_GLOBALSINDEX);
}

// The points lie no farther apart than the pixels on either axis.
bool IsWithin(TPoint a, TPoint b, int pixels)
{
    return std::abs(a.x - b.x) <= pixels && std::abs(a.y - b.y) <= pixels;
}

template <class T>
T* ShownScreen(CWindowManager::Slot slot)
{
    T* window = WindowCast<T>(GetWindowManager().GetCached(slot));
    return window && window->IsVisible() ? window : nullptr;
}

// The four tutorials and the twenty-one tips.
void BuildTutorials(engine::CGameEngine& engine)
{
    tutorials::AddTutorials(engine.GetTutorials());
    tutorials::AddTips(engine.GetTips());
}

} // namespace

CMainWindow::CMainWindow()
{
    gMainWindow = this;
    RegisterSendGameMessage();
    RegisterMember("CloseApp", this, &CMainWindow::CloseApp, CallMethodNoArgs);
    RegisterMember("PauseApp", this, &CMainWindow::PauseApp, CallMethodNoArgs);
    RegisterMember("StartApp", this, &CMainWindow::StartApp, CallMethodNoArgs);
    RegisterMember("CreateScreenshot", this, &CMainWindow::CreateScreenshot, CallMethodWithNumberArgReturningBool);
    TGameState::Instance()->SetIntState("++PlayedSimpleGame", 0);
    SetConfig("vsync", "1");
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine.LoadCommonAssets();
    BuildTutorials(engine);
    GetWindowManager().SetCursorKind(kCursorNormal);
    engine.GetMedals().RegisterRules(&mMedalsRules);
    engine.SetEventListener(&mMetrics);
    gMainWindowCreated = true;
    engine.LoadMedals("thequorvane.xml");
    AddFixedFlags(kWindowFocusable);
    GetWindowManager().StartFadeOut(-1.0f, true);
}

CMainWindow::~CMainWindow()
{
    if (TWindowManager* windows = Windows()) {
        if (TWindowScript* script = windows->GetWindowScript()) {
            lua_State* state = script->GetState();
            lua_pushstring(state, "CreateScreenshot");
            lua_pushnil(state);
            lua_settable(state, LUA_GLOBALSINDEX);
        }
    }
    // The engine may outlive the window; it must not keep the rules.
    engine::CGameEngine& engine = engine::GetGameEngine();
    if (engine.GetEventListener() == &mMetrics)
        engine.SetEventListener(nullptr);
    if (engine.GetMedals().GetRules() == &mMedalsRules)
        engine.GetMedals().RegisterRules(nullptr);
    if (gMainWindow == this) {
        gMainWindow = nullptr;
        gMainWindowCreated = false;
    }
}

void CMainWindow::RegisterSendGameMessage()
{
    RegisterMember("SendGameMessage", this, &CMainWindow::SendGameMessage, CallMethodWithStringArg);
}

void CMainWindow::InitFromTable(TWindowStyle& description)
{
    TWindow::InitFromTable(description);
    RegisterSendGameMessage();
    if (TModalWindow* modal = GetModalParent())
        modal->SetDefaultFocus(this);
    MoveTo(0, 0);
    SetSize(800, 600);
    StartFrameTimer(*this, kTimerFromNow);
}

void CMainWindow::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    mPressTime = 0.0f;
    mPress = EPress::kNone;
    TWindowManager* windows = Windows();
    windows->AddHoverWindow(this);
    GetWindowManager().OpenMainMenu();
    GetWindowManager().ShowPlayerDataNotice();
    windows->SetFocusWindow(this);
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventMainWindowCreated, nullptr));
    engine.GetRandom().Seed(TApplication::Instance()->GetTimer());
}

void CMainWindow::PostDraw()
{
}

// ------------------------------------------------------------------ frame

bool CMainWindow::OnTimer()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    // A press held over a fade goes a frame after the fade's end, once
    // every screen has taken up what the fade brought (a button it turns
    // on).
    const bool fading = GetWindowManager().IsFading();
    if (IsFacebookPauseActive())
        DropWaitingPress();
    else if (!fading && !mFadedLastFrame)
        GiveWaitingPress();
    mFadedLastFrame = fading;

    if (gPendingFullScreen != -1) {
        const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile();
        if (TPrefsDB* prefs = engine::CGameEngine::GetPrefsDB())
            prefs->SetInt("fullscreen", gPendingFullScreen, profile ? profile->GetRow() : -1, true);
        if (COptions* options = ShownScreen<COptions>(CWindowManager::Slot::Options))
            options->SetFullScreen(gPendingFullScreen == 1);
        gPendingFullScreen = -1;
    }

    engine.Update();
    GetWindowManager().Update();
    TWindowManager* windows = Windows();
    // Screens that stand still are drawn again only when they change.
    if (GetWindowManager().IsAnimating())
        windows->Invalidate();
    if (TGameState::Instance()->QueryJumpToMenu())
        OnGameMessage("quit");
    TGameState::Instance()->QueryRestartMode();
    windows->AddHoverWindow(this);
    return true;
}

// ------------------------------------------------------------------ mouse

void CMainWindow::Dispatch(TPoint point, int type, int code)
{
    GetWindowManager().DispatchMouse(point, type, code);
    // Input changes what the screens show: a pressed button, a hovered one.
    Windows()->Invalidate();
}

void CMainWindow::DispatchPress(TWindow& target, int type, int code)
{
    GetWindowManager().DispatchMouse(mPressPoint, type, code, target);
    Windows()->Invalidate();
}

bool CMainWindow::IsInFacebookPost(const TPoint& point)
{
    WYFacebook::TFacebookManager* facebook = WYFacebook::TFacebookManager::Instance();
    if (!facebook->IsPostActive())
        return false;
    TModalWindow* top = Windows()->GetTopModal();
    TWindow* post = top ? top->FindChild("fb_connect_post", -1) : nullptr;
    if (!post) {
        facebook->SetPostActive(false);
        return false;
    }
    return post->GetScreenRect().Contains(point.x, point.y);
}

CMainWindow::TAim CMainWindow::AimAt(const TPoint& point)
{
    TPoint inMain = point;
    ScreenToClient(inMain);
    const int target = DeepestChildAtPoint(inMain, -1)->GetId();
    for (TWindow* window = DeepestScreenPartAt(*this, inMain); window && window != this; window = window->GetParent()) {
        auto* game = WindowCast<CWindow>(window);
        if (game && game->IsOpen())
            return {{game->GetId(), game->GetScreenOpening()}, target};
    }
    return {{GetId(), GetWindowManager().GetFullScreenOpening()}, target};
}

bool CMainWindow::IsStillOpen(const TScreen& screen)
{
    if (screen.mWindow == GetId())
        return screen.mOpening == GetWindowManager().GetFullScreenOpening();
    auto* window = WindowCast<CWindow>(FindShownWindow(*this, screen.mWindow));
    return window && window->IsOpen() && window->GetScreenOpening() == screen.mOpening;
}

TWindow* CMainWindow::SettlePressTarget()
{
    // A press the hand moved to make during a fade was aimed at the screen
    // the fade brings, not at what lay there as it was made (which told
    // only whether it was a double click): its one hit test is this one,
    // made as it is given after the fade.
    if (mPressAimsPastFade) {
        mPressAim = AimAt(mPressPoint);
        mLastPressScreen = mPressAim.mScreen;
    }
    mPressAimsPastFade = false;
    return IsStillOpen(mPressAim.mScreen) ? FindShownWindow(*this, mPressAim.mTarget) : nullptr;
}

void CMainWindow::GiveWaitingPress()
{
    if (mPress == EPress::kReleased) {
        if (TWindow* target = SettlePressTarget()) {
            DispatchPress(*target, kEventLeftDown);
            Dispatch(mReleasePoint, kEventLeftUp);
        }
        mPress = EPress::kNone;
    } else if (mPress == EPress::kWaiting && InterfaceTime() - mPressTime >= kLongPressSeconds) {
        TWindow* target = SettlePressTarget();
        mPress = target ? EPress::kHeld : EPress::kSwallowed;
        if (target)
            DispatchPress(*target, kEventOtherButton, kLongPress);
    }
}

bool CMainWindow::OnMouseDown(const TPoint& point)
{
    TPoint screen = point;
    ClientToScreen(screen);
    // The fade that held a click back has ended since the last frame: that
    // click goes first, and this press, made on the screen the fade left,
    // is a click of its own.
    if (mPress == EPress::kReleased && !GetWindowManager().IsFading() && !IsFacebookPauseActive())
        GiveWaitingPress();
    // A second press while a click waits for a fade to end belongs with
    // that click.
    if (IsInFacebookPost(screen) || (mPress != EPress::kNone && mPress != EPress::kHeld))
        return true;
    // A press made while the screen fades waits for the fade to end, and
    // goes to the screen there then if the hand moved to make it: the
    // player aimed at the screen that was coming.
    const float now = InterfaceTime();
    const TAim aim = AimAt(screen);
    const TScreen& under = aim.mScreen;
    const bool doubleClick =
        now - mLastPressTime < kDoubleClickSeconds && IsWithin(screen, mLastPressPoint, kDoubleClickPixels);
    // What a screen's closing uncovered under a still hand was not aimed
    // at.
    const bool still = !mMovedSincePress && IsWithin(screen, mLastPressPoint, kStillPixels);
    const bool uncovered = still && under.OpenedBefore(mLastPressScreen);
    mLastPressTime = now;
    mLastPressPoint = screen;
    mMovedSincePress = false;
    // The second click of a double click whose first closed its screen, or
    // opened one, is the first one's screen's.
    if ((doubleClick && !under.Is(mLastPressScreen)) || uncovered) {
        mPress = EPress::kSwallowed;
        return true;
    }
    mLastPressScreen = under;
    mPress = EPress::kWaiting;
    mPressTime = now;
    mPressPoint = screen;
    mPressAim = aim;
    mPressAimsPastFade = GetWindowManager().IsFading() && !still;
    return true;
}

bool CMainWindow::OnMouseUp(const TPoint& point)
{
    if (mPress == EPress::kReleased)
        return true;
    TPoint screen = point;
    ClientToScreen(screen);
    // A quick click made during a fade is given whole when the fade ends; a
    // long press the fade took ends with its release.
    if (mPress == EPress::kWaiting && GetWindowManager().IsFading()) {
        mPress = EPress::kReleased;
        mReleasePoint = screen;
        return true;
    }
    const EPress press = std::exchange(mPress, EPress::kNone);
    if (press == EPress::kSwallowed || GetWindowManager().IsFading())
        return true;
    // A long press, given already, leaves its release to where it lands,
    // unless the screen it was made on has gone.
    if (press == EPress::kHeld && !IsStillOpen(mPressAim.mScreen))
        return true;
    if (press == EPress::kWaiting) {
        TWindow* target = SettlePressTarget();
        if (!target)
            return true;
        DispatchPress(*target, kEventLeftDown);
    }
    Dispatch(screen, kEventLeftUp);
    return true;
}

bool CMainWindow::OnMouseButton(const TPoint& point, int button)
{
    // The middle button has no use in the game.
    if (GetWindowManager().IsFading() || button == kMiddleUp || button == kMiddleDown)
        return true;
    TPoint screen = point;
    ClientToScreen(screen);
    Dispatch(screen, kEventOtherButton, button);
    return true;
}

bool CMainWindow::OnMouseMove(const TPoint& point)
{
    TPoint screen = point;
    ClientToScreen(screen);
    if (!IsWithin(screen, mLastPressPoint, kStillPixels))
        mMovedSincePress = true;
    GetCursor().OnMouseMove(screen.x, screen.y);
    Dispatch(screen, kEventMouseMove);
    return true;
}

bool CMainWindow::OnMouseLeave()
{
    return true;
}

bool CMainWindow::OnMouseHover(const TPoint& point)
{
    TWindow::OnMouseHover(point);
    TPoint screen = point;
    ClientToScreen(screen);
    Dispatch(screen, kEventHover);
    return true;
}

void CMainWindow::DropWaitingPress()
{
    if (mPress == EPress::kWaiting || mPress == EPress::kReleased)
        mPress = EPress::kNone;
}

// ------------------------------------------------------------------- keys

bool CMainWindow::OnKeyDown(int key, int modifiers)
{
    Windows()->Invalidate();
    if (engine::IsCheatMode())
        OnDebugKey(key);
    CWindowManager& screens = GetWindowManager();
    // The closing story plays over the level view and takes every key: its
    // Escape ends the element shown and must not pause the level beneath.
    if (TWindow* ending = ShownScreen<CWindow>(CWindowManager::Slot::Ending)) {
        ending->OnKeyDown(key, modifiers);
        return false;
    }
    // The options dialog takes its Escape before the pause menu or the main
    // menu beneath it: Escape closes the dialog, not what lies under it.
    if (COptions* options = ShownScreen<COptions>(CWindowManager::Slot::Options)) {
        if (options->OnKeyDown(key, modifiers))
            return true;
    }
    if (key == kKeyCodeEscape)
        TogglePause();
    if (IsLevelRunning()) {
        if (TWindow* scroller = screens.GetCached(CWindowManager::Slot::LevelScroller))
            scroller->OnKeyDown(key, modifiers);
    }
    // The name entry takes its keys before the menu beneath it.
    if (TWindow* name = ShownScreen<CWindow>(CWindowManager::Slot::Name)) {
        if (name->OnKeyDown(key, modifiers))
            return true;
    }
    if (TWindow* menu = ShownScreen<CWindow>(CWindowManager::Slot::MainMenu))
        menu->OnKeyDown(key, modifiers);
    if (TWindow* story = ShownScreen<CWindow>(CWindowManager::Slot::Story))
        story->OnKeyDown(key, modifiers);
    return false;
}

bool CMainWindow::OnKeyUp(int key)
{
    CWindowManager& screens = GetWindowManager();
    if (screens.GetLevel()) {
        if (TWindow* scroller = screens.GetCached(CWindowManager::Slot::LevelScroller))
            scroller->TWindow::OnKeyUp(key);
    }
    return false;
}

void CMainWindow::OnDebugKey(int key)
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    float& timeScale = engine.GetClock().mTimeScale;
    CMetaStructure* map = WindowCast<CMetaStructure>(GetWindowManager().GetCached(CWindowManager::Slot::MetaStructure));
    switch (key) {
    case '+':
    case '-':
        if (map) {
            const int reached = map->mReachedLevel;
            if (key == '+' ? reached == kLastLevel : reached < 1)
                return;
            map->mReachedLevel += key == '+' ? 1 : -1;
            map->Refresh();
            if (engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile())
                profile->SetInt("reached", map->mReachedLevel);
        } else if (key == '+') {
            timeScale = std::min(timeScale * 1.25f, kMaxTimeScale);
        } else {
            timeScale = std::max(timeScale * 0.75f, 1.0f);
        }
        return;
    case 'C':
        engine::CGameEngine::GetLevel()->mBudget.AddMoney(500);
        return;
    case 'M':
        CMetaStructure::sQueueDebugMedal = true;
        return;
    case 'S':
        engine.SetMuted(!engine.IsMuted());
        return;
    case 'T':
        GetWindowManager().SetTutorialsSkipped(!GetWindowManager().AreTutorialsSkipped());
        return;
    case 'W':
        engine::CGameEngine::GetLevel()->mObjectives.mDebugWin = true;
        return;
    case 'Z':
        engine.SetInstantCompletion(!engine.IsInstantCompletion());
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------ script calls

bool CMainWindow::IsLevelRunning()
{
    CWindow* level = GetWindowManager().GetLevel();
    return level && level->IsVisible();
}

bool CMainWindow::CanPause()
{
    return IsLevelRunning() && !GetWindowManager().GetLevel()->IsClosing();
}

void CMainWindow::OnGameMessage(const TString& text)
{
    if (text != "quit")
        return;
    TWindowManager* windows = Windows();
    // A window that will not leave the stack ends the walk instead of
    // holding the program in it.
    for (TModalWindow* top = windows->GetTopModal(); top && top->GetParent(); top = windows->GetTopModal()) {
        windows->DoPopModal(top->FormatId());
        if (windows->GetTopModal() == top)
            return;
    }
}

void CMainWindow::TogglePause()
{
    if (!CanPause())
        return;
    CWindowManager& screens = GetWindowManager();
    if (ShownScreen<CWindow>(CWindowManager::Slot::Paused))
        screens.ClosePauseScreen(nullptr);
    else
        screens.OpenPauseScreen(nullptr);
}

void CMainWindow::SendGameMessage(const TString& text)
{
    OnGameMessage(text);
}

void CMainWindow::CloseApp()
{
    if (IsFacebookPauseActive())
        GetWindowManager().OpenFacebookQuit();
    else
        GetWindowManager().OpenQuit(nullptr);
}

void CMainWindow::PauseApp()
{
    if (CanPause())
        GetWindowManager().OpenPauseScreen(nullptr);
}

void CMainWindow::StartApp()
{
}

bool CMainWindow::CreateScreenshot(double quality)
{
    WYFacebook::TFacebookManager::Instance();
    return WYFacebook::SaveScreenshot(this, static_cast<float>(quality));
}

CMainWindow* GetMainWindow()
{
    return gMainWindow;
}

bool IsMainWindowCreated()
{
    return gMainWindowCreated;
}

void SetPendingFullScreen(int state)
{
    gPendingFullScreen = state;
}

} // namespace ui
