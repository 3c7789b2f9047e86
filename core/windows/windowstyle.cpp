// The read-only view through which a window reads its description.
#include "core/windows/windowstyle.h"

#include "core/platform/log.h"
#include "core/script/lua.h"
#include "core/windows/script.h"
#include "core/windows/scriptthunk.h"

namespace {

// Restores the interpreter stack height on leaving a getter.
class TStackGuard {
public:
    explicit TStackGuard(lua_State* L) : mState(L), mTop(lua_gettop(L)) { }
    ~TStackGuard() { lua_settop(mState, mTop); }
    TStackGuard(const TStackGuard&) = delete;
    TStackGuard& operator=(const TStackGuard&) = delete;

private:
    lua_State* mState;
    int mTop;
};

} // namespace

bool TWindowStyle::Find(lua_State* L, const TString& key)
{
    mDescription->PushRegisteredScriptObject();
    return Lookup(L, key, true, 0);
}

bool TWindowStyle::Lookup(lua_State* L, const TString& key, bool useDefault, int depth)
{
    // Depth 0 is the description, 1 the default style and 2 its parent, so depth 64 is still
    // searched and 65 is refused. A failed lookup leaves its tables on the stack for the getter's
    // TStackGuard to drop.
    if (depth > kMaxChainDepth) {
        WriteLog("ERROR: Window style: the \"parent\" chain is deeper than %d tables (a cycle?) looking up '%s'.",
                 kMaxChainDepth, key.CStr());
        return false;
    }
    if (lua_istable(L, -1)) {
        LuaPushString(L, key);
        lua_gettable(L, -2);
    } else {
        // Only the description itself can arrive here as something other than a table, since the
        // check before the recursion stops such values. Its keys are then read from the globals.
        LuaPushString(L, key);
        lua_gettable(L, LUA_GLOBALSINDEX);
    }
    // Only nil counts as missing, so a stored false or 0 ends the search and hides the default
    // style's value.
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    if (useDefault) {
        lua_getglobal(L, "gCurrentDefaultStyle");
    } else {
        lua_pushstring(L, "parent");
        lua_gettable(L, -2);
    }
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return false;
    }
    if (!Lookup(L, key, false, depth + 1))
        return false;
    // Drops the table searched one level down, so that each return leaves the value directly above
    // its own candidate.
    lua_remove(L, -2);
    return true;
}

double TWindowStyle::GetNumber(const TString& key, double fallback)
{
    lua_State* L = mDescription->GetState();
    TStackGuard guard(L);
    // The result is computed before the guard's destructor runs, so the value is still on the
    // stack when it is read. A found value that cannot convert to a number gives 0, not the
    // fallback.
    return Find(L, key) ? lua_tonumber(L, -1) : fallback;
}

int TWindowStyle::GetInt(const TString& key, int fallback)
{
    return ScriptInteger(GetNumber(key, fallback));
}

TString TWindowStyle::GetString(const TString& key, const TString& fallback)
{
    lua_State* L = mDescription->GetState();
    TStackGuard guard(L);
    return Find(L, key) ? GetLuaString(L, -1) : fallback;
}

bool TWindowStyle::GetBool(const TString& key, bool fallback)
{
    lua_State* L = mDescription->GetState();
    TStackGuard guard(L);
    return Find(L, key) ? TScript::PopBool(L) : fallback;
}

TLuaTable* TWindowStyle::GetTable(const TString& key)
{
    lua_State* L = mDescription->GetState();
    TStackGuard guard(L);
    return Find(L, key) ? new TLuaTable(L) : nullptr;
}

TLuaFunction* TWindowStyle::GetFunction(const TString& key)
{
    lua_State* L = mDescription->GetState();
    TStackGuard guard(L);
    return Find(L, key) ? new TLuaFunction(L) : nullptr;
}
