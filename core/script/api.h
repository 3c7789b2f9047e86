// Index-to-slot rules of the C interface.
#pragma once

#include "core/script/state.h"

// Trusts positive indices; pseudo-indices resolve as documented in lua.h.
TObject* luaA_index(lua_State* L, int idx);
// As luaA_index, but a positive index at or above top gives null, and so
// does an upvalue index beyond the running closure's upvalues.
TObject* luaA_indexAcceptable(lua_State* L, int idx);
void luaA_pushobject(lua_State* L, const TObject* o);
