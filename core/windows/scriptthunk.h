#pragma once
// Binding thunks: native functions and member operations made callable from
// script. Each script function is a native closure whose one upvalue is a
// block naming what to call; the thunk converts the script arguments by
// position into native values, calls the target and pushes its result.
//
// Argument conversions: text from the argument's text (numbers converted,
// empty for anything else); numbers as numbers (0 when not convertible);
// integers truncated toward zero; bool false for nil and false only;
// tables as argument tables of the script; messages as the pointer a
// script message holds (null otherwise). A member taking the interpreter
// state reads its own arguments and returns its own result count.
#include "core/platform/string.h"
#include "core/script/lua.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

class TLuaTable;
class TMessage;

// A script number as an integer: truncated toward zero, held at the ends of
// the integer range, 0 for a number that is none.
int ScriptInteger(double value);

template <class T>
struct TScriptArgument;

template <>
struct TScriptArgument<TString> {
    static TString Get(lua_State* L, int index);
};

template <>
struct TScriptArgument<double> {
    static double Get(lua_State* L, int index);
};

template <>
struct TScriptArgument<float> {
    static float Get(lua_State* L, int index);
};

template <>
struct TScriptArgument<int> {
    static int Get(lua_State* L, int index);
};

template <>
struct TScriptArgument<bool> {
    static bool Get(lua_State* L, int index);
};

template <>
struct TScriptArgument<TLuaTable*> {
    static TLuaTable* Get(lua_State* L, int index);
};

template <>
struct TScriptArgument<TMessage*> {
    static TMessage* Get(lua_State* L, int index);
};

void PushScriptResult(lua_State* L, const TString& value);
void PushScriptResult(lua_State* L, double value);
void PushScriptResult(lua_State* L, int value);
void PushScriptResult(lua_State* L, unsigned value);
void PushScriptResult(lua_State* L, bool value);
// The script value owns the message from now on.
void PushScriptResult(lua_State* L, TMessage* value);

namespace scriptthunk {

template <class T>
using Argument = TScriptArgument<std::remove_cv_t<std::remove_reference_t<T>>>;

template <class R, class Call, class... Args, std::size_t... I>
int Invoke(lua_State* L, Call&& call, std::index_sequence<I...>)
{
    if constexpr (std::is_void_v<R>) {
        call(Argument<Args>::Get(L, static_cast<int>(I) + 1)...);
        return 0;
    } else {
        PushScriptResult(L, call(Argument<Args>::Get(L, static_cast<int>(I) + 1)...));
        return 1;
    }
}

template <class Block>
Block& Upvalue(lua_State* L)
{
    return *static_cast<Block*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <class R, class... Args>
struct TFunctionBlock {
    R (*mFunction)(Args...);

    static int Thunk(lua_State* L)
    {
        auto& block = Upvalue<TFunctionBlock>(L);
        return Invoke<R, decltype(block.mFunction), Args...>(L, std::move(block.mFunction),
                                                             std::index_sequence_for<Args...>());
    }
};

template <class T, class Member, class R, class... Args>
struct TMemberBlock {
    T* mObject;
    Member mMember;

    static int Thunk(lua_State* L)
    {
        auto& block = Upvalue<TMemberBlock>(L);
        T* object = block.mObject;
        const Member member = block.mMember;
        auto call = [object, member](auto&&... arguments) -> R {
            return (object->*member)(std::forward<decltype(arguments)>(arguments)...);
        };
        return Invoke<R, decltype(call), Args...>(L, std::move(call), std::index_sequence_for<Args...>());
    }
};

template <class T, class Member>
struct TRawBlock {
    T* mObject;
    Member mMember;

    static int Thunk(lua_State* L)
    {
        auto& block = Upvalue<TRawBlock>(L);
        return (block.mObject->*block.mMember)(L);
    }
};

template <class Block>
void PushClosure(lua_State* L, const Block& value)
{
    static_assert(std::is_trivially_copyable_v<Block>);
    new (lua_newuserdata(L, sizeof(Block))) Block(value);
    lua_pushcclosure(L, &Block::Thunk, 1);
}

} // namespace scriptthunk

// Pushes a script function calling a free function.
template <class R, class... Args>
void PushScriptFunction(lua_State* L, R (*function)(Args...))
{
    scriptthunk::PushClosure(L, scriptthunk::TFunctionBlock<R, Args...>{function});
}

// Pushes a script function calling a member operation on an object.
template <class T, class R, class... Args>
void PushScriptFunction(lua_State* L, T* object, R (T::*member)(Args...))
{
    using Member = R (T::*)(Args...);
    if constexpr (std::is_same_v<R, int> && sizeof...(Args) == 1
                  && (std::is_same_v<Args, lua_State*> && ...)) {
        scriptthunk::PushClosure(L, scriptthunk::TRawBlock<T, Member>{object, member});
    } else {
        scriptthunk::PushClosure(L, scriptthunk::TMemberBlock<T, Member, R, Args...>{object, member});
    }
}

template <class T, class R, class... Args>
void PushScriptFunction(lua_State* L, T* object, R (T::*member)(Args...) const)
{
    using Member = R (T::*)(Args...) const;
    scriptthunk::PushClosure(L, scriptthunk::TMemberBlock<T, Member, R, Args...>{object, member});
}

// The same, stored as a global.
template <class... Binding>
void RegisterScriptFunction(lua_State* L, const char* name, Binding... binding)
{
    lua_pushstring(L, name);
    PushScriptFunction(L, binding...);
    lua_settable(L, LUA_GLOBALSINDEX);
}
