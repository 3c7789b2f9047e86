// The standard libraries: each opener registers its library in the state's
// globals. luaL_openstandardlibs opens them all, as every host state wants.
#pragma once

#include "core/script/lua.h"

int luaopen_base(lua_State* L);
int luaopen_string(lua_State* L);
int luaopen_table(lua_State* L);
int luaopen_math(lua_State* L);

void luaL_openstandardlibs(lua_State* L);
