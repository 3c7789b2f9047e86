// Placeholder until the chunk loader lands: delete this file with the real luaU_undump.
#include "core/script/compiler.h"
#include "core/script/calls.h"

Proto* luaU_undump(lua_State* L, ZIO*, Mbuffer*)
{
    luaO_pushfstring(L, "binary chunks cannot be loaded in this build");
    luaD_throw(L, LUA_ERRSYNTAX);
}
