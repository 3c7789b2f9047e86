// Placeholder until the compiler lands: delete this file with the real luaY_parser.
#include "core/script/compiler.h"
#include "core/script/calls.h"

Proto* luaY_parser(lua_State* L, ZIO*, Mbuffer*)
{
    luaO_pushfstring(L, "source chunks cannot be compiled in this build");
    luaD_throw(L, LUA_ERRSYNTAX);
}
