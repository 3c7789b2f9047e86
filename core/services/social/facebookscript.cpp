// The script functions of the social-network client: thin bindings of the
// manager's operations, the posts and a few small helpers only the screen
// scripts use.
#include "core/platform/application.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/script/lua.h"
#include "core/services/social/facebookmanager.h"
#include "core/services/social/fbr_friendlist.h"
#include "core/services/social/fbr_photopost.h"
#include "core/services/social/fbr_streampost.h"
#include "core/sound/soundmanager.h"
#include "core/windows/modalwindow.h"
#include "core/windows/scriptthunk.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"

#include <memory>
#include <set>

namespace WYFacebook {

namespace {

// Connects the window scripts with the social-network client in both directions.
// RegisterScriptFunctions, called from the manager's Init, publishes the functions: some are free
// helpers that query windows, display and sound, others are bound directly to the manager.
// Requests started by a script run through the manager's queue, and the friend list hands back an
// id to refer to its request later. In the other direction, RunWindowScript and
// Facebook_TriggerMedalPopup run code in the window script, and do nothing when there is no window
// manager or script.
int ScriptFriendList(lua_State* state)
{
    std::set<TString> fields;
    // Without a table as first argument the set stays empty, and the request is still made.
    if (lua_istable(state, 1)) {
        const int count = lua_getn(state, 1);
        // Lua arrays count from 1. Each value pushed by lua_rawgeti is popped again, so the stack
        // does not grow with the list; the set drops duplicate names.
        for (int i = 1; i <= count; ++i) {
            lua_rawgeti(state, 1, i);
            fields.insert(GetLuaString(state, -1));
            lua_pop(state, 1);
        }
    }
    auto request = std::make_shared<TFBR_FriendList>(fields);
    // Kept, so that the request can still be found by the id returned here after it has finished
    // and left the queue. It stays there until Facebook_RemoveRequest or a cancelling of all
    // requests.
    TFacebookManager::Instance()->AddRequest(request, true);
    lua_pushnumber(state, request->GetId());
    return 1;
}

TWindow* FindUnderRoot(const TString& name)
{
    TWindowManager* windows = GetWindowManager();
    TWindow* root = windows ? windows->GetScreen() : nullptr;
    if (!root)
        return nullptr;
    // The root is compared separately, so that its own name is found as well as the names of
    // windows below it.
    return root->GetName() == name ? root : root->FindChild(name, -1);
}

} // namespace

void RunWindowScript(const TString& text)
{
    TWindowManager* windows = GetWindowManager();
    // Without a window manager or a script the text is dropped silently.
    if (TWindowScript* script = windows ? windows->GetWindowScript() : nullptr)
        script->DoLuaString(text.CStr());
}

bool IsFacebookEnabled()
{
    return IsEnabled("facebook");
}

void FB_SetState(TString key, TString value)
{
    TGameState::Instance()->SetState(key, value);
}

int FB_GetScreenWidth()
{
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    TApplication::Instance()->GetDisplayMode(width, height, fullScreen);
    return width;
}

int FB_GetScreenHeight()
{
    int width = 0;
    int height = 0;
    bool fullScreen = false;
    TApplication::Instance()->GetDisplayMode(width, height, fullScreen);
    return height;
}

TString FB_GetTopModalWindow()
{
    TWindowManager* windows = GetWindowManager();
    TModalWindow* top = windows ? windows->GetTopModal() : nullptr;
    // With no modal window open the script receives an empty string, so it needs no test for nil.
    return top ? top->GetName() : TString();
}

bool IsModalWindowOpen(TString name)
{
    return FindUnderRoot(name) != nullptr;
}

unsigned GetModalWindowTime(TString name)
{
    TWindow* window = FindUnderRoot(name);
    // The name may belong to an ordinary window, which has no such clock. This test is what makes
    // the cast below valid.
    if (!window || !window->IsKindOf(&TModalWindow::TypeTag))
        return 0;
    return static_cast<TModalWindow*>(window)->GetClock().GetElapsed();
}

void FBPauseAudio(bool pause)
{
    if (TSoundManager* sound = TApplication::Instance()->GetSoundManager())
        sound->PauseGroup(pause, -1);
}

void Facebook_TriggerMedalPopup(TString medalName)
{
    // The setting is tested first, so with the feature off the manager is not created merely to
    // ask about a login.
    if (!IsEnabled("facebook") || !TFacebookManager::Instance()->IsLoggedIn())
        return;
    TWindowManager* windows = GetWindowManager();
    TWindowScript* script = windows ? windows->GetWindowScript() : nullptr;
    if (!script)
        return;
    // The name travels as a value: whatever it holds, it is never read as
    // script text.
    lua_State* L = script->GetState();
    // The stack height is remembered so that the end of the function can restore it whatever the
    // call leaves behind.
    const int height = lua_gettop(L);
    // Makes the top modal window current for the script while it runs; PopWindow below must undo
    // it on the failure path too, which is why a failed call does not return early.
    script->PushBuildWindow(windows->GetTopModal());
    lua_getglobal(L, "InjectFacebookPost");
    LuaPushString(L, medalName);
    // One argument, no results. On failure the error text is on top of the stack and has to be
    // read before the stack is reset.
    if (script->RunFunction(1, 0) != 0)
        WriteLog("Lua Error: %s\n\twhen running InjectFacebookPost", GetLuaString(L, -1).CStr());
    script->PopWindow();
    lua_settop(L, height);
}

void TFacebookManager::RegisterScriptFunctions(lua_State* state)
{
    // Registered ahead of the test, so scripts can ask whether the feature is on before they use
    // any other function here.
    RegisterScriptFunction(state, "IsFacebookEnabled", &IsFacebookEnabled);
    if (!IsEnabled("facebook"))
        return;
    TFacebookManager* manager = Instance();
    RegisterScriptFunction(state, "FB_SetState", &FB_SetState);
    RegisterScriptFunction(state, "FB_GetScreenWidth", &FB_GetScreenWidth);
    RegisterScriptFunction(state, "FB_GetScreenHeight", &FB_GetScreenHeight);
    RegisterScriptFunction(state, "FB_GetTopModalWindow", &FB_GetTopModalWindow);
    RegisterScriptFunction(state, "IsModalWindowOpen", &IsModalWindowOpen);
    RegisterScriptFunction(state, "GetModalWindowTime", &GetModalWindowTime);
    RegisterScriptFunction(state, "Facebook_PostNewsStream", &PostNewsStream);
    RegisterScriptFunction(state, "Facebook_PostPhoto", &PostPhoto);
    // Registered as a raw Lua function because it reads a table from the stack itself, while the
    // others take plain typed arguments.
    lua_register(state, "Facebook_FriendList", ScriptFriendList);
    RegisterScriptFunction(state, "FBPauseAudio", &FBPauseAudio);
    RegisterScriptFunction(state, "Facebook_TriggerMedalPopup", &Facebook_TriggerMedalPopup);
    // A login from a script runs in this order: start, update until the answer is no longer 0
    // (pending), then stop. Logout follows the same pattern, but there the stop call is what ends
    // the session.
    RegisterScriptFunction(state, "Facebook_StartLogin", manager, &TFacebookManager::StartLogin);
    RegisterScriptFunction(state, "Facebook_UpdateLogin", manager, &TFacebookManager::UpdateLogin);
    RegisterScriptFunction(state, "Facebook_StopLogin", manager, &TFacebookManager::StopLogin);
    RegisterScriptFunction(state, "Facebook_StartLogout", manager, &TFacebookManager::StartLogout);
    RegisterScriptFunction(state, "Facebook_UpdateLogout", manager, &TFacebookManager::UpdateLogout);
    RegisterScriptFunction(state, "Facebook_StopLogout", manager, &TFacebookManager::StopLogout);
    RegisterScriptFunction(state, "Facebook_IsLoggedIn", manager, &TFacebookManager::IsLoggedIn);
    RegisterScriptFunction(state, "Facebook_IsVersionTwo", manager, &TFacebookManager::IsVersionTwo);
    // A script calls this after a successful login to store the session with the profile, and
    // CommitQueuedSaves to have it committed.
    RegisterScriptFunction(state, "Facebook_SaveCurrentUser", manager, &TFacebookManager::SaveCurrentUser);
    RegisterScriptFunction(state, "Facebook_LogoutCurrentUser", manager, &TFacebookManager::LogoutCurrentUser);
    // Takes the id that Facebook_FriendList returned; an unfinished request is cancelled, and a
    // finished one is released from the kept list.
    RegisterScriptFunction(state, "Facebook_RemoveRequest", manager, &TFacebookManager::RemoveRequest);
    RegisterScriptFunction(state, "SetGlobalIntPreference", manager, &TFacebookManager::SetGlobalIntPreference);
    RegisterScriptFunction(state, "GetGlobalIntPreference", manager, &TFacebookManager::GetGlobalIntPreference);
    RegisterScriptFunction(state, "CommitQueuedSaves", manager, &TFacebookManager::CommitQueuedSaves);
}

} // namespace WYFacebook
