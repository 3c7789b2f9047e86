// The standard libraries.
#include "core/script/lualib.h"

void luaL_openstandardlibs(lua_State* L)
{
    const int top = lua_gettop(L);
    const lua_CFunction openers[] = {luaopen_base, luaopen_table, luaopen_string, luaopen_math};
    for (lua_CFunction open : openers) {
        open(L);
        // Openers may leave results, as luaopen_math returns its table; dropping them keeps the
        // caller's stack height unchanged.
        lua_settop(L, top);
    }
}
