// All interpreter memory goes through luaM_realloc.
#include "core/script/memory.h"

#include <cstring>

#include "core/script/calls.h"
#include "core/script/debug.h"
#include "core/script/state.h"

namespace {
constexpr int MINSIZEARRAY = 4;
}

void* luaM_growaux(lua_State* L, void* block, int* size, size_t elemsize, int limit, const char* errormsg)
{
    int newsize;
    // From half the limit up, doubling would reach or pass it, so the size jumps straight to
    // limit. With limit 100, 40 grows to 80, 50 and 95 grow to 100, and 96 raises errormsg.
    if (*size >= limit / 2) {
        if (*size >= limit - MINSIZEARRAY)
            luaG_runerror(L, "%s", errormsg);
        newsize = limit;
    }
    else {
        newsize = *size * 2;
        if (newsize < MINSIZEARRAY)
            newsize = MINSIZEARRAY;
    }
    // A failed reallocation raises an error here, before *size changes, so the recorded size still
    // matches the old block.
    void* newblock = luaM_realloc(L, block, size_t(*size) * elemsize, size_t(newsize) * elemsize);
    *size = newsize;
    return newblock;
}

void* luaM_realloc(lua_State* L, void* block, size_t oldsize, size_t newsize)
{
    global_State* g = G(L);
    if (newsize >= MAX_SIZET)
        luaG_runerror(L, "memory allocation error: block too big");
    if (newsize == 0) {
        if (block != nullptr)
            g->allocf(g->ud, block, oldsize, 0, 0, L->allocflag);
        g->nblocks -= oldsize;
        return nullptr;
    }
    void* result = g->allocf(g->ud, block, oldsize, newsize, 0, L->allocflag);
    // Raising before the counter is touched keeps nblocks in step with the memory really held.
    if (result == nullptr)
        luaD_throw(L, LUA_ERRMEM);
    g->nblocks += newsize;
    g->nblocks -= oldsize;
    return result;
}

void* luaM_realloczero(lua_State* L, void* block, size_t oldsize, size_t newsize)
{
    void* result = luaM_realloc(L, block, oldsize, newsize);
    // Only the added tail is cleared: growing 16 bytes to 40 writes bytes 16 to 39.
    if (newsize > oldsize && !luaE_growszeroed(G(L), newsize))
        std::memset(static_cast<char*>(result) + oldsize, 0, newsize - oldsize);
    return result;
}
