// Buffered chunk input over a reader callback, and the growable text buffers
// that the lexer, the loader, concatenation and number formatting share.
#include "core/script/stream.h"

#include <cstring>

#include "core/script/memory.h"
#include "core/script/state.h"

// Hands out a chunk's bytes straight from the reader's blocks, copying only a pair that straddles
// two of them. Reads drain the current block first, then a set-aside remainder, and call the
// reader only when both are empty, as they are after initialization. The text buffers are separate
// from this and grow by reallocation.
void luaZ_init(ZIO* z, lua_Chunkreader reader, void* data, const char* name)
{
    z->reader = reader;
    z->data = data;
    z->name = name;
    z->n = 0;
    z->p = nullptr;
    z->wide = 0;
    z->pending = nullptr;
    z->npending = 0;
}

// Call only with n at 0, since the current block is replaced.
int luaZ_fill(ZIO* z)
{
    if (z->npending > 0) {
        z->p = z->pending;
        z->n = z->npending;
        z->pending = nullptr;
        z->npending = 0;
    }
    else {
        size_t size = 0;
        const char* buff = z->reader(nullptr, z->data, &size);
        if (buff == nullptr || size == 0)
            return EOZ;
        z->p = buff;
        z->n = size;
    }
    z->n--;
    return static_cast<unsigned char>(*z->p++);
}

int luaZ_lookahead(ZIO* z)
{
    if (z->n == 0) {
        if (luaZ_fill(z) == EOZ)
            return EOZ;
        // Undoes the fill's consumption: a new 5-byte block comes back with n = 4 and returns to
        // 5.
        z->n++;
        z->p--;
    }
    return static_cast<unsigned char>(*z->p);
}

int luaZ_lookahead16(ZIO* z)
{
    if (luaZ_lookahead(z) == EOZ)
        return EOZ;
    if (z->n == 1) {
        // The second byte lies in the next block: read both from carry and
        // keep the rest of that block for later.
        char first = *z->p;
        const char* next;
        size_t nnext;
        // A remainder exists here when p is at carry[1]; that byte is already in first, so carry
        // can be overwritten.
        if (z->npending > 0) {
            next = z->pending;
            nnext = z->npending;
        }
        else {
            size_t size = 0;
            next = z->reader(nullptr, z->data, &size);
            if (next == nullptr || size == 0)
                return EOZ;
            nnext = size;
        }
        // With "A" left and "BCD" next, carry becomes "AB" and pending "CD".
        z->carry[0] = first;
        z->carry[1] = next[0];
        z->pending = next + 1;
        z->npending = nnext - 1;
        z->p = z->carry;
        z->n = 2;
    }
    return static_cast<unsigned char>(z->p[0]) | (static_cast<unsigned char>(z->p[1]) << 8);
}

// Bytes copied before the end stay consumed: asking 10 of 7 returns 3.
size_t luaZ_read(ZIO* z, void* b, size_t n)
{
    char* out = static_cast<char*>(b);
    while (n) {
        if (luaZ_lookahead(z) == EOZ)
            return n;
        size_t m = n <= z->n ? n : z->n;
        std::memcpy(out, z->p, m);
        z->n -= m;
        z->p += m;
        out += m;
        n -= m;
    }
    return 0;
}

void luaZ_resizebuffer(lua_State* L, Mbuffer* buff, size_t size)
{
    buff->buffer = static_cast<char*>(luaM_realloc(L, buff->buffer, buff->size, size));
    buff->size = size;
}

char* luaZ_openspace(lua_State* L, Mbuffer* buff, size_t n)
{
    if (n > buff->size) {
        if (n < 32)
            n = 32;
        // Restores the previous flag rather than 0, so an outer setting survives.
        struct FlagScope {
            lua_State* L;
            int saved;
            ~FlagScope() { L->allocflag = saved; }
        } scope{L, L->allocflag};
        L->allocflag = 1;
        luaZ_resizebuffer(L, buff, n);
    }
    return buff->buffer;
}
