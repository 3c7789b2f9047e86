// Placeholder until the chunk writer lands: delete this file with the real luaU_dump.
#include "core/script/compiler.h"

void luaU_dump(lua_State*, const Proto*, lua_Chunkwriter, void*) {}
