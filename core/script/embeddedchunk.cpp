// Compiled chunks built into the program.
#include "core/script/embeddedchunk.h"

#include "core/script/auxlib.h"

int luaL_loadembedded(lua_State* L, const TEmbeddedChunk& chunk)
{
    return luaL_loadbuffer(L, reinterpret_cast<const char*>(chunk.mData), chunk.mSize, chunk.mName);
}
