// Compiled chunks built into the program. The build compiles their script
// sources and embeds the bytes (cmake: mq_embed_script), so each chunk is
// declared where it is used as `extern const TEmbeddedChunk <symbol>;`.
#pragma once

#include "core/script/lua.h"

#include <cstddef>

struct TEmbeddedChunk {
    const char* mName;
    const unsigned char* mData;
    size_t mSize;
};

// Loads the chunk under its name, as luaL_loadbuffer does.
int luaL_loadembedded(lua_State* L, const TEmbeddedChunk& chunk);
