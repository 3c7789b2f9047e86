// Buffered chunk input over a reader callback, and the growable text buffers
// that the lexer, the loader, concatenation and number formatting share.
#pragma once

#include <cstddef>

#include "core/script/lua.h"

inline constexpr int EOZ = -1; // end of stream

struct ZIO {
    size_t n;         // bytes left in the current block
    const char* p;    // current position in it
    lua_Chunkreader reader;
    void* data;       // reader data
    const char* name; // chunk name
    int wide;         // the source is in 16-bit units (set after a byte-order mark)
    // A look-ahead that straddled two blocks keeps the rest of the second
    // block here while the two bytes are read from carry.
    const char* pending;
    size_t npending;
    char carry[2];
};

struct Mbuffer {
    char* buffer;
    size_t size;
};

void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name);
// Refills from the reader and returns the next byte (consumed), or EOZ.
int luaZ_fill(ZIO* z);
// The next byte without consuming it, or EOZ.
int luaZ_lookahead(ZIO* z);
// The next two bytes as a little-endian 16-bit value without consuming them,
// or EOZ when fewer than two remain.
int luaZ_lookahead16(ZIO* z);
// Reads n bytes; returns the number missing (0 when all were read).
size_t luaZ_read(ZIO* z, void* b, size_t n);

inline int zgetc(ZIO* z)
{
    if (z->n > 0) {
        z->n--;
        return static_cast<unsigned char>(*z->p++);
    }
    return luaZ_fill(z);
}

// A buffer of at least n bytes (never below 32); the thread's allocation
// flag is 1 while it grows.
char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n);
inline void luaZ_initbuffer(Mbuffer* buff) { buff->buffer = nullptr; buff->size = 0; }
void luaZ_resizebuffer(lua_State* L, Mbuffer* buff, size_t size);
inline void luaZ_freebuffer(lua_State* L, Mbuffer* buff) { luaZ_resizebuffer(L, buff, 0); }
