// Placeholder until the lexer lands: delete this file with the real luaX_init.
#include "core/script/compiler.h"

void luaX_init(lua_State*) {}
