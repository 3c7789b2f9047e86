// The stop-the-world mark-and-sweep collector with weak tables and
// finalizers.
#pragma once

#include "core/script/state.h"

void luaC_collectgarbage(lua_State* L);
inline void luaC_checkGC(lua_State* L)
{
    if (G(L)->nblocks >= G(L)->GCthreshold)
        luaC_collectgarbage(L);
}
void luaC_link(lua_State* L, GCObject* o, uint8_t tt);
// Frees every object when the state closes; strings only when asked: an
// allocator that releases its memory whole needs no string freed one by one.
void luaC_freeall(lua_State* L, bool strings);
void luaC_callGCTM(lua_State* L);
// Moves the userdata with a "__gc" metamethod to the finalization list
// (all of them when closing); returns the bytes they hold.
size_t luaC_separateudata(lua_State* L);
// For a collector callback: marks a value it keeps alive.
void luaC_markvalue(GCState* st, const TObject* o);
