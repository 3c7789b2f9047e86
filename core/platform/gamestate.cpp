// The game-state store.
#include "core/platform/gamestate.h"

#include "core/platform/application.h"
#include "core/platform/filesystem.h"
#include "core/platform/gamestateplugin.h"
#include "core/script/auxlib.h"
#include "core/script/lua.h"
#include "core/sound/soundmanager.h"
#include "core/windows/scriptthunk.h"
#include "port/system/pluginlibrary.h"

#include <new>

namespace {

// Keeps named string values for the game and lets a chain of handlers react to changes, rewrite
// answers and vote on questions such as pause or mute. SetState stores a value before offering it
// to the handlers; GetState passes the stored value through them in the order they were added.
// Functions registered with a script state work on the same store through a raw pointer, so it
// must outlive their use. TDllGameState offers the handler methods by forwarding them to a
// function table supplied by a loaded module.
TGameState* gGameState = nullptr;

bool IsNonZero(const TString& value)
{
    return value.ToInt() != 0;
}

// What a script function's one upvalue holds: the store and the operation
// the function stands for.
struct TScriptBinding {
    TGameState* mStore;
    // Stays null for ScriptGetState, which does not read it.
    bool (TGameState::*mQuestion)() const;
};

TGameState* BoundStore(lua_State* state)
{
    return static_cast<TScriptBinding*>(lua_touserdata(state, lua_upvalueindex(1)))->mStore;
}

TString ScriptString(lua_State* state, int index)
{
    size_t length = 0;
    const char* text = luaL_checklstring(state, index, &length);
    return TString(text, static_cast<unsigned>(length));
}

int ScriptGetState(lua_State* state)
{
    const TString value = BoundStore(state)->GetState(ScriptString(state, 1));
    lua_pushlstring(state, value.CStr(), value.Length());
    return 1;
}

int ScriptQuery(lua_State* state)
{
    const auto* binding = static_cast<TScriptBinding*>(lua_touserdata(state, lua_upvalueindex(1)));
    lua_pushboolean(state, (binding->mStore->*binding->mQuestion)() ? 1 : 0);
    return 1;
}

// Sets a global to a closure whose one upvalue is a userdata block. The closure takes the block
// off the stack and settable takes name and closure, leaving the stack as it was. The block lives
// as long as the closure and needs no destructor, since it holds plain pointers.
void RegisterBound(lua_State* state, const char* name, lua_CFunction function, TGameState* store,
                   bool (TGameState::*question)() const)
{
    lua_pushstring(state, name);
    void* block = lua_newuserdata(state, sizeof(TScriptBinding));
    new (block) TScriptBinding{store, question};
    lua_pushcclosure(state, function, 1);
    lua_settable(state, LUA_GLOBALSINDEX);
}

} // namespace

TString TGameStateHandler::GetState(const TString&, const TString& value)
{
    return value;
}

bool TGameStateHandler::QueryRestartMode()
{
    return false;
}

bool TGameStateHandler::QueryJumpToMenu()
{
    return false;
}

bool TGameStateHandler::QueryMuteGame()
{
    return false;
}

bool TGameStateHandler::QueryPause()
{
    return false;
}

TGameState* TGameState::Instance()
{
    // Without an application nothing is created, so callers must be ready for null; a call after
    // Shutdown can build a new store.
    if (!gGameState && TApplication::Instance())
        gGameState = new TGameState;
    return gGameState;
}

void TGameState::Shutdown()
{
    delete gGameState;
}

TGameState::TGameState() = default;

TGameState::~TGameState()
{
    // gGameState still points here while handlers close, so one that calls Instance gets this
    // store and not a new one.
    for (auto& handler : mHandlers) {
        handler->Close();
        handler.reset();
    }
    mHandlers.clear();
    mValues.clear();
    if (gGameState == this)
        gGameState = nullptr;
}

void TGameState::SetState(const TString& key, const TString& value)
{
    TString storedKey = key;
    TString storedValue = value;
    // "++lives" ignores value and adds one to what GetState answers, handlers included: 3 becomes
    // "4", stored under "lives".
    if (key.CharAt(0) == '+' && key.CharAt(1) == '+') {
        storedKey = key.Substring(2);
        storedValue = TString::Format("%d", GetState(storedKey).ToInt() + 1);
    }
    const auto found = mValues.find(storedKey);
    const TString previous = found != mValues.end() ? found->second : TString();
    mValues[storedKey] = storedValue;

    for (auto& handler : mHandlers) {
        // The first handler to return true ends the call, so later handlers and the volume change
        // below are skipped; the value is stored either way.
        if (handler->SetState(storedKey, storedValue))
            return;
    }
    if (!(storedKey == TString("mute")))
        return;
    TSoundManager* sound = TSoundManager::Current();
    if (!sound)
        return;
    // Acts on changes alone: a second "1" after "1" would otherwise save the silenced volume 0 and
    // lose the one to restore.
    if (IsNonZero(storedValue) && !IsNonZero(previous)) {
        mSavedVolume = sound->GetGroupVolume(-1);
        sound->SetMasterVolume(0.0f);
    } else if (!IsNonZero(storedValue) && IsNonZero(previous)) {
        sound->SetMasterVolume(mSavedVolume);
        mSavedVolume = 0.0f;
    }
}

void TGameState::SetIntState(const TString& key, int value)
{
    SetState(key, TString::Format("%d", value));
}

TString TGameState::GetState(const TString& key) const
{
    const auto found = mValues.find(key);
    TString value = found != mValues.end() ? found->second : TString();
    // Each handler receives the answer of the one before, so the last one added has the final
    // word.
    for (const auto& handler : mHandlers)
        value = handler->GetState(key, value);
    return value;
}

bool TGameState::AskHandlers(bool (TGameStateHandler::*question)()) const
{
    for (const auto& handler : mHandlers) {
        if ((handler.get()->*question)())
            return true;
    }
    return false;
}

bool TGameState::QueryRestartMode() const
{
    return AskHandlers(&TGameStateHandler::QueryRestartMode);
}

bool TGameState::QueryJumpToMenu() const
{
    return AskHandlers(&TGameStateHandler::QueryJumpToMenu);
}

bool TGameState::QueryPause() const
{
    return AskHandlers(&TGameStateHandler::QueryPause);
}

bool TGameState::QueryMuteGame() const
{
    return AskHandlers(&TGameStateHandler::QueryMuteGame) || IsNonZero(GetState("mute"));
}

void TGameState::AddHandler(TGameStateHandler* handler)
{
    // The store takes ownership and destroys the handler in its destructor.
    if (handler)
        mHandlers.emplace_back(handler);
}

void TGameState::RegisterScriptFunctions(lua_State* state)
{
    RegisterBound(state, "GetState", ScriptGetState, this, nullptr);
    RegisterScriptFunction(state, "_SetState", this, &TGameState::SetState);
    RegisterBound(state, "QueryMuteGame", ScriptQuery, this, &TGameState::QueryMuteGame);
    RegisterBound(state, "QueryRestartMode", ScriptQuery, this, &TGameState::QueryRestartMode);
    RegisterBound(state, "QueryJumpToMenu", ScriptQuery, this, &TGameState::QueryJumpToMenu);
}

TDllGameState::TDllGameState() = default;

TDllGameState::~TDllGameState()
{
    // The module made the handler, so the module frees it. This runs before the members are
    // destroyed, while mModule still keeps the code loaded.
    if (mDestroy && mHandler)
        mDestroy(mHandler);
}

bool TDllGameState::Load(const TString& name)
{
    if (ResolvePath(name, true).IsEmpty())
        return false;
    // Only the file name counts: modules come from the program folder.
    const int slash = name.FindChar('/', TString::kBackward);
    const int colon = name.FindChar(':', TString::kBackward);
    // The later of the two separators wins: "user:mods/state.so" and "mods/state.so" both give
    // "state.so". With neither, cut is -1 and the name is used whole.
    const int cut = slash > colon ? slash : colon;
    const TString fileName = cut >= 0 ? name.Substring(static_cast<unsigned>(cut) + 1) : name;
    std::unique_ptr<TPluginLibrary> module = TPluginLibrary::LoadFromProgramFolder(fileName.CStr());
    if (!module)
        return false;
    auto create = reinterpret_cast<TGameStatePluginCreate>(module->FindSymbol("CreateHandler"));
    auto destroy = reinterpret_cast<TGameStatePluginDestroy>(module->FindSymbol("DestroyHandler"));
    // Checked before create runs, so no handler comes into being that could not be destroyed
    // again.
    if (!create || !destroy)
        return false;
    TGameStatePlugin* handler = create();
    if (!handler)
        return false;
    // Members change only once everything has succeeded; on the earlier returns the local pointer
    // releases the module.
    mModule = std::move(module);
    mDestroy = destroy;
    mHandler = handler;
    return true;
}

bool TDllGameState::SetState(const TString& key, const TString& value)
{
    const TGameStatePluginFunctions* functions = mHandler ? mHandler->mFunctions : nullptr;
    return functions && functions->SetState && functions->SetState(mHandler, key.CStr(), value.CStr()) != 0;
}

TString TDllGameState::GetState(const TString& key, const TString& value)
{
    const TGameStatePluginFunctions* functions = mHandler ? mHandler->mFunctions : nullptr;
    if (!functions || !functions->GetState)
        return value;
    const char* answer = functions->GetState(mHandler, key.CStr(), value.CStr());
    // Copied into a TString at once; null leaves the incoming value standing.
    return answer ? TString(answer) : value;
}

bool TDllGameState::QueryRestartMode()
{
    return Ask(&TGameStatePluginFunctions::QueryRestartMode);
}

bool TDllGameState::QueryJumpToMenu()
{
    return Ask(&TGameStatePluginFunctions::QueryJumpToMenu);
}

bool TDllGameState::QueryMuteGame()
{
    return Ask(&TGameStatePluginFunctions::QueryMuteGame);
}

bool TDllGameState::QueryPause()
{
    return Ask(&TGameStatePluginFunctions::QueryPause);
}

bool TDllGameState::Ask(int (*TGameStatePluginFunctions::*question)(void*)) const
{
    const TGameStatePluginFunctions* functions = mHandler ? mHandler->mFunctions : nullptr;
    // The argument points to a table slot, so one test covers a missing function for all four
    // queries.
    return functions && functions->*question && (functions->*question)(mHandler) != 0;
}
