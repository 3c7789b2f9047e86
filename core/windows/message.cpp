// The record in which windows, the window manager, the game and the screen
// scripts tell each other that something happened.
#include "core/windows/message.h"

#include "core/script/lua.h"
#include "core/windows/scriptthunk.h"

TMessage::TMessage(int type, const TString& name, TWindow* target)
    : mType(type), mName(name), mTarget(target)
{
}

TMessage::~TMessage() = default;

TString TMessage::GetClassName() const
{
    return "TMessage";
}

bool TMessage::IsKindOf(TTypeId id) const
{
    return id == TypeId();
}

TMessage::TTypeId TMessage::TypeId()
{
    return reinterpret_cast<TTypeId>(&TMessage::TypeId);
}

namespace {

constexpr char kMessageMetatable[] = "mqMessageMetatable";

// Runs as "__gc" when the collector drops the script value, so native code must not delete a
// message it handed to a script.
void DeleteScriptMessage(TMessage* message)
{
    delete message;
}

// Unknown keys, and a value that is no message, read as nil instead of raising an error.
int IndexScriptMessage(lua_State* L)
{
    TMessage* message = ToScriptMessage(L, 1);
    const TString key = GetLuaString(L, 2);
    if (message && key == TString("type"))
        lua_pushnumber(L, message->mType);
    else if (message && key == TString("name"))
        LuaPushString(L, message->mName);
    else
        lua_pushnil(L);
    return 1;
}

} // namespace

void RegisterMessageMetatable(lua_State* L)
{
    // The name stays beneath the table while both handlers are filled in; the last lua_settable
    // then takes name and table together, leaving the stack as it was.
    lua_pushstring(L, kMessageMetatable);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    PushScriptFunction(L, &DeleteScriptMessage);
    lua_settable(L, -3);
    lua_pushstring(L, "__index");
    lua_pushcfunction(L, IndexScriptMessage);
    lua_settable(L, -3);
    lua_settable(L, LUA_REGISTRYINDEX);
}

// RegisterMessageMetatable must have run on this interpreter first, as the metatable is fetched
// from the registry.
void PushScriptMessage(lua_State* L, TMessage* message)
{
    lua_pushboxedpointer(L, message);
    lua_pushstring(L, kMessageMetatable);
    lua_gettable(L, LUA_REGISTRYINDEX);
    lua_setmetatable(L, -2);
}

TMessage* ToScriptMessage(lua_State* L, int index)
{
    // A relative index is made absolute because the pushes below move the top: with three values,
    // -1 becomes 3. Pseudo-indices such as the registry stay as they are.
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(L) + index + 1;
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index))
        return nullptr;
    lua_pushstring(L, kMessageMetatable);
    lua_gettable(L, LUA_REGISTRYINDEX);
    // Compares by identity, so userdata of other kinds is rejected whatever fields its metatable
    // has.
    const bool isMessage = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return isMessage ? static_cast<TMessage*>(lua_touserdata(L, index)) : nullptr;
}

TMessage* TLuaMessage::GetMessage()
{
    PushRegisteredScriptObject();
    TMessage* message = ToScriptMessage(mState, -1);
    lua_pop(mState, 1);
    return message;
}

// Starts as a generic message without name or target, and keeps those values when the script value
// taken from the stack holds no message.
TLuaMessageWrapper::TLuaMessageWrapper(lua_State* L)
    : TMessage(kGeneric, TString(), nullptr), mCarrier(L)
{
    if (TMessage* message = mCarrier.GetMessage()) {
        mType = message->mType;
        mName = message->mName;
        mTarget = message->mTarget;
    }
}

TString TLuaMessageWrapper::GetClassName() const
{
    return "TLuaMessageWrapper";
}

bool TLuaMessageWrapper::IsKindOf(TTypeId id) const
{
    // Falling back to the base keeps a wrapper recognisable as a plain TMessage too.
    return id == TypeId() || TMessage::IsKindOf(id);
}

TMessage::TTypeId TLuaMessageWrapper::TypeId()
{
    return reinterpret_cast<TTypeId>(&TLuaMessageWrapper::TypeId);
}

TMessage* OfferedMessage(TMessage* message)
{
    // A wrapper whose script value holds no message stands for itself, so the result is null only
    // for a null message inside no wrapper's reach.
    if (message->IsKindOf(TLuaMessageWrapper::TypeId())) {
        if (TMessage* carried = static_cast<TLuaMessageWrapper*>(message)->GetMessage())
            return carried;
    }
    return message;
}
