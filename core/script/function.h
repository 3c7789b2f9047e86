// Prototypes, closures and upvalue boxes.
#pragma once

#include "core/script/state.h"

inline size_t sizeCclosure(int n) { return sizeof(CClosure) + sizeof(TObject) * size_t(n); }
inline size_t sizeLclosure(int n) { return sizeof(LClosure) + sizeof(UpVal*) * size_t(n); }

Proto* luaF_newproto(lua_State* L);
Closure* luaF_newCclosure(lua_State* L, int nelems);
Closure* luaF_newLclosure(lua_State* L, Proto* p, int nelems, const TObject* e);
UpVal* luaF_findupval(lua_State* L, StkId level);
// Closes the open upvalues at level and above. Open upvalues are listed from
// the highest stack slot down, so the common case (none that high: every
// return while an outer frame keeps a local captured) is one test inline.
void luaF_closeupvals(lua_State* L, StkId level);
inline void luaF_close(lua_State* L, StkId level)
{
    if (L->openupval != nullptr && static_cast<UpVal*>(L->openupval)->v >= level)
        luaF_closeupvals(L, level);
}
void luaF_freeproto(lua_State* L, Proto* f);
void luaF_freeclosure(lua_State* L, Closure* c);
// Name of the local_number-th local active at instruction pc, or null.
const char* luaF_getlocalname(const Proto* func, int local_number, int pc);
