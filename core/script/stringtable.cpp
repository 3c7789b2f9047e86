#include "core/script/stringtable.h"

#include <cstring>
#include <type_traits>

#include "core/script/collector.h"
#include "core/script/memory.h"

namespace {

template <typename Unit>
uint32_t hashUnits(const Unit* str, size_t l)
{
    uint32_t h = uint32_t(l);
    size_t step = (l >> 5) + 1;
    for (size_t l1 = l; l1 >= step; l1 -= step)
        h = h ^ ((h << 5) + (h >> 2) + uint32_t(std::make_unsigned_t<Unit>(str[l1 - 1])));
    return h;
}

// One lookup-or-create for both kinds: units of unitsize bytes, tag tt.
LString* intern(lua_State* L, const void* str, size_t l, uint32_t h, int tt, size_t unitsize)
{
    stringtable* tb = &G(L)->strt;
    size_t bytes = l * unitsize;
    for (GCObject* o = tb->hash[h & uint32_t(tb->size - 1)]; o != nullptr; o = o->next) {
        LString* ts = static_cast<LString*>(o);
        if (ts->tt == tt && ts->len == l && (bytes == 0 || std::memcmp(str, ts->str(), bytes) == 0))
            return ts;
    }
    if (l >= 0xFFFFFFFFu)
        luaM_realloc(L, nullptr, 0, MAX_SIZET);
    size_t total = sizeof(LString) + bytes + unitsize;
    LString* ts = static_cast<LString*>(luaM_realloc(L, nullptr, 0, total));
    ts->tt = uint8_t(tt);
    ts->marked = 0;
    ts->reserved = 0;
    ts->hash = h;
    ts->len = uint32_t(l);
    if (bytes > 0)
        std::memcpy(ts->data(), str, bytes);
    std::memset(ts->data() + bytes, 0, unitsize);
    GCObject** list = &tb->hash[h & uint32_t(tb->size - 1)];
    ts->next = *list;
    *list = ts;
    tb->nuse++;
    if (tb->nuse > uint32_t(tb->size) && tb->size <= 1073741822)
        luaS_resize(L, tb->size * 2);
    return ts;
}

} // namespace

void luaS_resize(lua_State* L, int newsize)
{
    stringtable* tb = &G(L)->strt;
    GCObject** newhash = luaM_newvector<GCObject*>(L, newsize);
    for (int i = 0; i < newsize; i++)
        newhash[i] = nullptr;
    for (int i = 0; i < tb->size; i++) {
        GCObject* p = tb->hash[i];
        while (p) {
            GCObject* next = p->next;
            uint32_t h = static_cast<LString*>(p)->hash & uint32_t(newsize - 1);
            p->next = newhash[h];
            newhash[h] = p;
            p = next;
        }
    }
    luaM_freearray(L, tb->hash, tb->size);
    tb->size = newsize;
    tb->hash = newhash;
}

void luaS_freeall(lua_State* L)
{
    stringtable* tb = &G(L)->strt;
    luaM_freearray(L, tb->hash, tb->size);
    tb->hash = nullptr;
    tb->size = 0;
}

LString* luaS_newlstr(lua_State* L, const char* str, size_t l)
{
    return intern(L, str, l, hashUnits(str, l), LUA_TSTRING, 1);
}

LString* luaS_new(lua_State* L, const char* str)
{
    return luaS_newlstr(L, str, std::strlen(str));
}

LString* luaS_newlwstr(lua_State* L, const lua_WChar* str, size_t l)
{
    return intern(L, str, l, hashUnits(str, l), LUA_TWSTRING, sizeof(lua_WChar));
}

namespace {

Udata* newudata(lua_State* L, size_t len)
{
    Udata* u = static_cast<Udata*>(luaM_realloc(L, nullptr, 0, sizeudata(len)));
    u->marked = UNFINALIZED_BIT;
    u->tt = LUA_TUSERDATA;
    u->len = len;
    const TObject* mt = &G(L)->typetables[LUA_TUSERDATA];
    u->metatable = ttistable(mt) ? hvalue(mt) : nullptr;
    u->next = G(L)->rootudata;
    G(L)->rootudata = u;
    return u;
}

} // namespace

Udata* luaS_newudata(lua_State* L, size_t s)
{
    if (s >= MAX_SIZET)
        luaM_realloc(L, nullptr, 0, MAX_SIZET);
    return newudata(L, (s + 1) & ~size_t(1));
}

Udata* luaS_newboxed(lua_State* L, void* p)
{
    Udata* u = newudata(L, 1);
    std::memcpy(u->block(), &p, sizeof(p));
    return u;
}
