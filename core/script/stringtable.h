// Interning of narrow and wide strings in one string table, and userdata.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/script/state.h"

// Interned narrow string of l bytes / wide string of l 16-bit units.
LString* luaS_newlstr(lua_State* L, const char* str, size_t l);
LString* luaS_new(lua_State* L, const char* str);
LString* luaS_newlwstr(lua_State* L, const lua_WChar* str, size_t l);
// Narrow strings made by running code (number text, joins, library results)
// are not interned when made: most are never compared or used as keys, and
// interning each costs a probe of a table far larger than the caches, its
// rebuilds while growing and a place in every sweep of it. Equality compares
// the text when either side is not interned, and a table key is always the
// interned string of its text.
LString* luaS_newuninterned(lua_State* L, const char* str, size_t l);
// The interned string of s's text: s itself, entered in the table, when the
// text has none yet.
LString* luaS_intern(lua_State* L, LString* s);
// The interned string of s's text, or null when the text has none.
LString* luaS_findinterned(lua_State* L, LString* s);
// A narrow string made by running code is hashed only when it is first sought as a
// key or interned: most are joined, printed or dropped without either, and
// an interned string is always hashed. Until then its hash is 0, which a
// lookup by identity may read as a starting place: no node holds a string
// that is not interned, so the walk misses and the lookup by text follows.
uint32_t luaS_hashtext(const LString* s);
inline uint32_t luaS_hash(LString* s)
{
    if (!s->hashed) {
        s->hash = luaS_hashtext(s);
        s->hashed = 1;
    }
    return s->hash;
}
inline bool luaS_equal(const LString* a, const LString* b)
{
    return a == b || ((a->interned & b->interned) == 0 && a->len == b->len && a->tt == b->tt &&
                      std::memcmp(a->str(), b->str(), a->len) == 0);
}
// A narrow string of l bytes built in place: luaS_newblank gives the record,
// whose text the caller writes and then hands to luaS_endblank, which
// returns it as a string not interned. In between nothing may raise an error
// or collect: the record belongs to no list yet.
LString* luaS_newblank(lua_State* L, size_t l);
LString* luaS_endblank(lua_State* L, LString* blank);
// Copies n bytes. The strings made by running code are mostly a few bytes
// long (number text, the pieces and separators of joins), where a call to the
// C library's copy costs more than the copy: up to 16 bytes are moved by two
// overlapping loads and stores.
inline void luaS_copybytes(char* dst, const char* src, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, src, 8);
        std::memcpy(&tail, src + n - 8, 8);
        std::memcpy(dst, &head, 8);
        std::memcpy(dst + n - 8, &tail, 8);
    }
    else if (n >= 4 && n < 8) {
        uint32_t head, tail;
        std::memcpy(&head, src, 4);
        std::memcpy(&tail, src + n - 4, 4);
        std::memcpy(dst, &head, 4);
        std::memcpy(dst + n - 4, &tail, 4);
    }
    else if (n > 0 && n < 4) {
        dst[0] = src[0];
        dst[n / 2] = src[n / 2];
        dst[n - 1] = src[n - 1];
    }
    else if (n > 16)
        std::memcpy(dst, src, n);
}
// Rebuilds the table with newsize places (a power of two), dropping freed ones.
void luaS_resize(lua_State* L, int newsize);
// Frees the strings, interned or not, whose mark does not exceed limit, and
// clears the mark of the rest.
void luaS_sweep(lua_State* L, int limit);
// Shrinks a sparse table and rebuilds one crowded with freed places.
void luaS_checksize(lua_State* L);
// Marks a string as never collected.
inline void luaS_fix(LString* s) { s->marked |= FIXED_BIT; }
Udata* luaS_newudata(lua_State* L, size_t s);
void luaS_freeall(lua_State* L);

// Bytes an object of each kind occupies, for the accounting of its release.
inline size_t sizestring(size_t len) { return sizeof(LString) + len + 1; }
inline size_t sizewstring(size_t len) { return sizeof(LString) + (len + 1) * sizeof(lua_WChar); }
inline size_t sizeudata(size_t len) { return sizeof(Udata) + (len == 1 ? sizeof(void*) : len); }
// A userdata that boxes a host pointer (its len is 1).
Udata* luaS_newboxed(lua_State* L, void* p);
// Interned text of a string literal.
template <size_t N>
LString* luaS_newliteral(lua_State* L, const char (&s)[N]) { return luaS_newlstr(L, s, N - 1); }
