// Binary packing: string.pack and string.unpack, registered into the string
// table by luaopen_string.
#pragma once

#include "core/script/lua.h"

int str_pack(lua_State* L);
int str_unpack(lua_State* L);
