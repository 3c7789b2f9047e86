// The game's side of the social-network dialogs.
#include "game/ui/shell/facebookcallbackscript.h"

#include "core/platform/application.h"
#include "core/platform/log.h"
#include "core/platform/stringtable.h"
#include "core/script/lua.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "game/engine/gameengine.h"
#include "game/ui/level/level.h"
#include "game/ui/level/level.h"
#include "game/ui/shell/mainwindow.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/window.h"

#include <array>

namespace {

// True from EnterPause to ExitPause, whether or not the dialog was what paused the engine.
bool gPauseActive = false;
// Set only when EnterPause did the pausing itself, so that ExitPause leaves a pause alone that was
// there before the dialog.
bool gPausedByDialog = false;
int gMedalIndex = 0;

// The position is the medal index: the named handles run from 15, the first chateau, to 24, the
// completed game.
constexpr std::array<const char*, 25> kMedalHandles = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "the-quorvane-builder_first_chateau",
    "the-quorvane-builder_burgundy",
    "the-quorvane-builder_lorraine",
    "the-quorvane-builder_provence",
    "the-quorvane-builder_bretagne",
    "the-quorvane-builder_lyonnais",
    "the-quorvane-builder_isle_of_paris",
    "the-quorvane-builder_burglars",
    "the-quorvane-builder_queen",
    "the-quorvane-builder_game_completed",
};

// The upvalue is a userdata block holding the function pointer itself, hence the second
// dereference. F must be the type the function was registered with; nothing checks it at run time.
template <class F>
F* StoredFunction(lua_State* state)
{
    return *static_cast<F**>(lua_touserdata(state, lua_upvalueindex(1)));
}

// The number returned tells Lua how many results lie on the stack; here there are none.
int CallVoidCallback(lua_State* state)
{
    StoredFunction<void()>(state)();
    return 0;
}

// A null text reaches the script as nil, since one result is promised in either case.
int CallStringCallback(lua_State* state)
{
    const char* text = StoredFunction<const char*()>(state)();
    if (text)
        lua_pushstring(state, text);
    else
        lua_pushnil(state);
    return 1;
}

int CallBoolCallback(lua_State* state)
{
    lua_pushboolean(state, StoredFunction<bool()>(state)() ? 1 : 0);
    return 1;
}

// The trampoline must be the one written for F's signature. The compiler does not tie the two
// together, and a wrong pair would call the function through the wrong type.
template <class F>
void RegisterCallback(lua_State* state, const char* name, F* function, lua_CFunction trampoline)
{
    lua_pushstring(state, name);
    *static_cast<F**>(lua_newuserdata(state, sizeof(F*))) = function;
    // Takes the userdata off the stack as upvalue 1, which leaves the name and the closure for
    // lua_settable to store as a global.
    lua_pushcclosure(state, trampoline, 1);
    lua_settable(state, LUA_GLOBALSINDEX);
}

// Null while the application or its window manager does not exist; callers test for it.
TWindowScript* WindowScript()
{
    TApplication* application = TApplication::Instance();
    TWindowManager* windows = application ? application->GetWindowManager() : nullptr;
    return windows ? windows->GetWindowScript() : nullptr;
}

// Unlike WindowScript, this needs the application and its string table to exist already.
TString Label(const char* label)
{
    TString text;
    TApplication::Instance()->GetStringTable()->Lookup(text, label);
    return text;
}

// Expects the table on top of the stack. The two pushes move it to -3, and lua_settable pops both,
// so calls can follow each other.
void SetField(lua_State* state, const char* key, const TString& value)
{
    lua_pushstring(state, key);
    lua_pushstring(state, value.CStr());
    lua_settable(state, -3);
}

} // namespace

void RegisterFacebookCallbacks(lua_State* state)
{
    RegisterCallback(state, "Facebook_Callback_ExitPause", &Facebook_Callback_ExitPause, CallVoidCallback);
    RegisterCallback(state, "Facebook_Callback_EnterPause", &Facebook_Callback_EnterPause, CallVoidCallback);
    RegisterCallback(state, "Facebook_Callback_RequestScoreData", &Facebook_Callback_RequestScoreData,
                     CallVoidCallback);
    RegisterCallback(state, "Facebook_Callback_GetMedalName", &Facebook_Callback_GetMedalName, CallStringCallback);
    RegisterCallback(state, "Facebook_Callback_CheckUsers", &Facebook_Callback_CheckUsers, CallBoolCallback);
}

void Facebook_Callback_ExitPause()
{
    if (gPausedByDialog)
        engine::GetGameEngine().ResumeApplication();
    gPausedByDialog = false;
    gPauseActive = false;
}

void Facebook_Callback_EnterPause()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    // Asked before pausing; afterwards the engine would be paused in both cases and the difference
    // lost.
    gPausedByDialog = !engine.IsAppPaused();
    if (gPausedByDialog)
        engine.PauseApplication();
    gPauseActive = true;
    if (ui::CMainWindow* main = ui::GetMainWindow())
        main->DropWaitingPress();
    // Only a visible level has a construction and a drag to give up; the pause itself holds
    // without one.
    ui::CLevel* level = ui::GetWindowManager().GetLevel();
    if (level && level->IsVisible()) {
        level->CancelConstruction(true);
        ui::GetCursor().CancelDrag();
    }
}

void Facebook_Callback_RequestScoreData()
{
    TWindowScript* script = WindowScript();
    if (!script)
        return;
    // Without a current profile every text but the mode stays empty.
    TString score;
    TString caption;
    if (const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile()) {
        score = engine::CGameEngine::FormatNumber(profile->GetCareerScore());
        caption = Label("facebook_stream_postcaption_score");
        // The formatted score is put in, so the caption shows the same digits as the score field.
        caption.Replace("<total_score>", score, TString::kReplaceAll);
    }
    // The texts travel as values: a text holding script syntax stays a text.
    lua_State* state = script->GetState();
    // Remembered so that the stack ends at the same height whether the call succeeds or leaves an
    // error message behind.
    const int top = lua_gettop(state);
    lua_getglobal(state, "Facebook_SetScoreData");
    // The script function takes two arguments, this word and the table, which is the 2 given to
    // lua_pcall.
    lua_pushstring(state, "score");
    lua_newtable(state);
    SetField(state, "game_mode", Label("facebook_stream_score_game_mode"));
    SetField(state, "level", TString());
    SetField(state, "score", score);
    SetField(state, "total_story_mode", TString());
    SetField(state, "total_score", TString());
    SetField(state, "caption", caption);
    // An error value that is neither a string nor a number makes lua_tostring return null, which
    // must not reach %s.
    if (lua_pcall(state, 2, 0, 0) != 0)
        WriteLog("ERROR: Facebook_SetScoreData failed: %s", lua_tostring(state, -1) ? lua_tostring(state, -1) : "");
    lua_settop(state, top);
}

const char* Facebook_Callback_GetMedalName()
{
    // The index is checked here and not when it is set: -1 or 25 gives the empty text instead of a
    // read outside the table.
    return gMedalIndex >= 0 && gMedalIndex < static_cast<int>(kMedalHandles.size())
               ? kMedalHandles[static_cast<size_t>(gMedalIndex)]
               : "";
}

bool Facebook_Callback_CheckUsers()
{
    if (engine::GetGameEngine().GetProfiles().GetProfileCount() > 0)
        return true;
    // The script gets false here even if the player then makes a profile; the login goes on
    // through RunCompleteFacebookLoginScript.
    ui::GetWindowManager().OpenNameEntry(nullptr, 2, nullptr);
    return false;
}

void RunCompleteFacebookLoginScript()
{
    if (TWindowScript* script = WindowScript())
        script->DoLuaString("Complete_Facebook_Login_After_UserCheck();");
}

void SetFacebookMedalIndex(int index)
{
    gMedalIndex = index;
}

bool IsFacebookPauseActive()
{
    return gPauseActive;
}
