// The quit confirmation shown while the social network's own dialog holds the
// game.
#include "game/ui/dialogs/facebookquit.h"

#include "core/platform/application.h"
#include "core/script/lua.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/shell/windowmanager.h"

namespace ui {

namespace {

using THandler = void (CFacebookQuit::*)();

// The bound value of a script function: the dialog and the handler to call.
struct TBoundHandler {
    CFacebookQuit* mDialog;
    THandler mHandler;
};

constexpr TColor kVeil(0.0f, 0.0f, 0.0f, 0.6f);
// The fade moves by a fixed step per tick of the 32 ms timer.
constexpr float kTickStep = 0.032f;
constexpr int kTickMilliseconds = 32;

int CallHandler(lua_State* state)
{
    const auto* bound = static_cast<const TBoundHandler*>(lua_touserdata(state, lua_upvalueindex(1)));
    (bound->mDialog->*bound->mHandler)();
    return 0;
}

lua_State* ScriptState()
{
    TApplication* application = TApplication::Instance();
    ::TWindowManager* windows = application ? application->GetWindowManager() : nullptr;
    TWindowScript* script = windows ? windows->GetWindowScript() : nullptr;
    return script ? script->GetState() : nullptr;
}

// The registry keeps, under the dialog's address, a table of the functions
// the dialog bound, so that it can tell whether a name still reaches it.
void PushBindings(lua_State* state, CFacebookQuit* dialog)
{
    lua_pushlightuserdata(state, dialog);
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (lua_istable(state, -1))
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_pushlightuserdata(state, dialog);
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

void Post(tutorials::EGameEvent code)
{
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(code, nullptr));
}

} // namespace

CFacebookQuit::CFacebookQuit()
{
    Bind("OnButtonQuit", &CFacebookQuit::OnButtonQuit);
    Bind("OnButtonCancel", &CFacebookQuit::OnButtonCancel);
}

CFacebookQuit::~CFacebookQuit()
{
    Unbind("OnButtonQuit");
    Unbind("OnButtonCancel");
    if (lua_State* state = ScriptState()) {
        lua_pushlightuserdata(state, this);
        lua_pushnil(state);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
}

void CFacebookQuit::Bind(const char* name, THandler handler)
{
    lua_State* state = ScriptState();
    if (!state)
        return;
    PushBindings(state, this);
    *static_cast<TBoundHandler*>(lua_newuserdata(state, sizeof(TBoundHandler))) = {this, handler};
    lua_pushcclosure(state, CallHandler, 1);
    lua_pushstring(state, name);
    lua_pushvalue(state, -2);
    lua_settable(state, LUA_GLOBALSINDEX);
    lua_pushstring(state, name);
    lua_insert(state, -2);
    lua_rawset(state, -3);
    lua_pop(state, 1);
}

void CFacebookQuit::Unbind(const char* name)
{
    lua_State* state = ScriptState();
    if (!state)
        return;
    PushBindings(state, this);
    lua_pushstring(state, name);
    lua_rawget(state, -2);
    lua_getglobal(state, name);
    const bool stillOurs = lua_rawequal(state, -1, -2) != 0;
    lua_pop(state, 3);
    if (stillOurs) {
        lua_pushstring(state, name);
        lua_pushnil(state);
        lua_settable(state, LUA_GLOBALSINDEX);
    }
}

void CFacebookQuit::PostCreate(TWindowStyle& description)
{
    // The modal window's own step, which fits it to its children, is left
    // out: the dialog keeps its scripted size.
    TWindow::PostCreate(description);
    mBackground = FindChild("Background", -1);
    mFade.SetSlide(mBackground, 20.0f);
    mFade.mFade = 0.0f;
    mFade.mFadeRate = -2.0f;
    Hide();
}

bool CFacebookQuit::IsVisible() const
{
    return GetFlags() & kWindowVisible;
}

bool CFacebookQuit::IsUnderMouse()
{
    return false;
}

void CFacebookQuit::Show()
{
    if (mFade.IsClosing())
        mFade.StartOpening(2.0f, kVeil);
    OnTimer();
    SetTimer(kTickMilliseconds, kTimerRepeat, kTimerFromDueTime, kTimerSkipMissed);
    Post(tutorials::kEventQuitShown);
}

void CFacebookQuit::Hide()
{
    if (mFade.IsOpening()) {
        mFade.mFade = 1.0f;
        mFade.mFadeRate = -2.0f;
    }
    Post(tutorials::kEventQuitHidden);
}

bool CFacebookQuit::OnTimer()
{
    if (!IsVisible())
        return true;
    // At the end the dialog leaves the modal stack; it is deleted after
    // this tick.
    mFade.Step(*this, kTickStep, mBackground);
    GetWindowManager().SetCursorKind(kCursorNormal);
    return true;
}

void CFacebookQuit::SetSubtreeAlpha(float alpha)
{
    CWindowFader fader(alpha);
    fader.Visit(this);
}

void CFacebookQuit::OnFadedOut()
{
    if (::TWindowManager* windows = ::GetWindowManager())
        windows->DoPopModal(GetName());
}

void CFacebookQuit::Draw()
{
    DrawScreenCover(mFade.mDim);
}

void CFacebookQuit::OnButtonQuit()
{
    LeaveGame();
}

void CFacebookQuit::OnButtonCancel()
{
    Hide();
}

} // namespace ui
