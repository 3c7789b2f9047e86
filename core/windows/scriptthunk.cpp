// Binding thunks.
#include "core/windows/scriptthunk.h"

#include "core/windows/message.h"
#include "core/windows/script.h"

#include <algorithm>
#include <cmath>

int ScriptInteger(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

TString TScriptArgument<TString>::Get(lua_State* L, int index)
{
    return GetLuaString(L, index);
}

double TScriptArgument<double>::Get(lua_State* L, int index)
{
    return lua_tonumber(L, index);
}

float TScriptArgument<float>::Get(lua_State* L, int index)
{
    return static_cast<float>(lua_tonumber(L, index));
}

int TScriptArgument<int>::Get(lua_State* L, int index)
{
    return ScriptInteger(lua_tonumber(L, index));
}

// The number 0 is true here, unlike in TScript::PopBool; a missing argument reads as false.
bool TScriptArgument<bool>::Get(lua_State* L, int index)
{
    return lua_toboolean(L, index) != 0;
}

// The wrapper belongs to the script, so the called function must not delete it.
TLuaTable* TScriptArgument<TLuaTable*>::Get(lua_State* L, int index)
{
    return lua_istable(L, index) ? TLuaTable::FromStack(L, index) : nullptr;
}

TMessage* TScriptArgument<TMessage*>::Get(lua_State* L, int index)
{
    return ToScriptMessage(L, index);
}

void PushScriptResult(lua_State* L, const TString& value)
{
    LuaPushString(L, value);
}

void PushScriptResult(lua_State* L, double value)
{
    lua_pushnumber(L, value);
}

void PushScriptResult(lua_State* L, int value)
{
    lua_pushnumber(L, value);
}

void PushScriptResult(lua_State* L, unsigned value)
{
    lua_pushnumber(L, value);
}

void PushScriptResult(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
}

void PushScriptResult(lua_State* L, TMessage* value)
{
    PushScriptMessage(L, value);
}
