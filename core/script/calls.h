// Calls and returns, stack growth, raised errors and protected execution,
// coroutines, and protected compilation of chunks.
#pragma once

#include "core/script/state.h"

// Raised errors unwind as this exception to the innermost catcher, whose
// status it carries (statuses as in lua.h).
struct lua_longjmp {
    lua_longjmp* previous;
    int status;
};

struct LuaThrow {
    int status;
};

inline void incr_top(lua_State* L);

typedef void (*Pfunc)(lua_State* L, void* ud);

[[noreturn]] void luaD_throw(lua_State* L, int errcode);
int luaD_rawrunprotected(lua_State* L, Pfunc f, void* ud);
int luaD_pcall(lua_State* L, Pfunc func, void* u, ptrdiff_t oldtop, ptrdiff_t ef);
void luaD_call(lua_State* L, StkId func, int nResults);
StkId luaD_precall(lua_State* L, StkId func);
void luaD_poscall(lua_State* L, int wanted, StkId firstResult);
void luaD_reallocCI(lua_State* L, int newsize);
void luaD_reallocstack(lua_State* L, int newsize);
void luaD_growstack(lua_State* L, int n);
void luaD_growCI(lua_State* L);
// Protected compilation of a chunk (binary when bin is set); on success the
// new function is on top.
int luaD_protectedparser(lua_State* L, ZIO* z, int bin);
void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop);

inline void luaD_checkstack(lua_State* L, int n)
{
    if (reinterpret_cast<char*>(L->stack_last) - reinterpret_cast<char*>(L->top) <= ptrdiff_t(n) * ptrdiff_t(sizeof(TObject)))
        luaD_growstack(L, n);
}

inline void incr_top(lua_State* L)
{
    luaD_checkstack(L, 1);
    L->top++;
}
