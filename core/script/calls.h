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
void luaD_reallocCI(lua_State* L, int newsize);
void luaD_reallocstack(lua_State* L, int newsize);
void luaD_growstack(lua_State* L, int n);
void luaD_growCI(lua_State* L);
// Makes room for a C function's call at func, LUA_MINSTACK slots and a call
// record, moving the stack if it must; returns func where it then is.
StkId luaD_roomforC(lua_State* L, StkId func);
// Protected compilation of a chunk (binary when bin is set); on success the
// new function is on top.
int luaD_protectedparser(lua_State* L, ZIO* z, int bin);
void luaD_seterrorobj(lua_State* L, int errcode, StkId oldtop);

// Whether more than n slots are free above top.
inline bool luaD_hasroom(const lua_State* L, int n)
{
    return reinterpret_cast<char*>(L->stack_last) - reinterpret_cast<char*>(L->top) > ptrdiff_t(n) * ptrdiff_t(sizeof(TObject));
}

inline void luaD_checkstack(lua_State* L, int n)
{
    if (!luaD_hasroom(L, n))
        luaD_growstack(L, n);
}

// Fills the new call record ci for the Lua function p whose closure is at
// func: its frame starts above func, its free slots hold nil.
inline void luaD_openframe(lua_State* L, CallInfo* ci, StkId func, const Proto* p)
{
    StkId base = func + 1;
    L->base = ci->base = base;
    ci->top = base + p->maxstacksize;
    ci->savedpc = p->code;
    ci->state = 0;
    ci->tailcalls = 0;
    ci->call = NO_CALL;
    while (L->top < ci->top)
        setnilvalue(L->top++);
    L->top = ci->top;
}

// Whether the frame of cl fits above from with a slot to spare: false for
// vararg and C functions, whose framebytes no stack holds. The frame's end is
// added as an address, as the caller takes it next: past the stack for those,
// far from the end of the address space.
inline bool luaD_fitsframe(const lua_State* L, StkId from, const Closure* cl)
{
    return reinterpret_cast<uintptr_t>(from) + cl->framebytes < reinterpret_cast<uintptr_t>(L->stack_last);
}

// The common call of a Lua function from C (comparators, metamethods,
// iterators), taken inline: fixed arguments, and room on the stack and in
// the call list. False leaves the call to luaD_precall. The machine enters
// the Lua functions it calls itself in its own loop.
inline bool luaD_fastcall(lua_State* L, StkId func)
{
    if (!ttisfunction(func))
        return false;
    const Closure* cl = clvalue(func);
    if (!luaD_fitsframe(L, L->top, cl) || L->ci == L->end_ci)
        return false;
    luaD_openframe(L, ++L->ci, func, static_cast<const LClosure*>(cl)->p);
    return true;
}

// Runs the C function at func on the arguments above it, in a new call
// record with LUA_MINSTACK free slots: returns its first result, or a
// position above top when it yielded.
inline StkId luaD_callC(lua_State* L, StkId func)
{
    if (!luaD_hasroom(L, LUA_MINSTACK) || L->ci == L->end_ci)
        func = luaD_roomforC(L, func);
    CallInfo* ci = ++L->ci;
    L->base = ci->base = func + 1;
    ci->top = L->top + LUA_MINSTACK;
    ci->state = CI_C;
    ci->savedpc = nullptr;
    ci->tailcalls = 0;
    int n = static_cast<CClosure*>(clvalue(L->base - 1))->f(L);
    if (n < 0)
        return L->top + 1; // yielded: a position above top marks it
    return L->top - n;
}

// Closes the current call: wanted results (all with LUA_MULTRET) from
// firstResult up to top move down over the called function, missing ones
// nil.
inline void luaD_poscall(lua_State* L, int wanted, StkId firstResult)
{
    StkId res = L->base - 1;
    L->ci--;
    L->base = L->ci->base;
    // One, the most common count, without the loops.
    if (wanted == 1) {
        if (firstResult < L->top)
            setobj(res, firstResult);
        else
            setnilvalue(res);
        L->top = res + 1;
        return;
    }
    while (wanted != 0 && firstResult < L->top) {
        setobj(res++, firstResult++);
        wanted--;
    }
    while (wanted-- > 0)
        setnilvalue(res++);
    L->top = res;
}

inline void incr_top(lua_State* L)
{
    luaD_checkstack(L, 1);
    L->top++;
}
