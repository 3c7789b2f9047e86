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

// The first place probed for a hash. String hashes of similar texts (numbers
// counting up) fall in runs of neighbouring values, and runs make linear
// probing walk long clusters: the hash is scattered over all bits first.
uint32_t home(uint32_t hash, uint32_t mask)
{
    uint32_t x = hash * 0x9E3779B1u;
    return (x ^ (x >> 16)) & mask;
}

LString* deadslot()
{
    alignas(LString) static char marker[sizeof(LString)];
    return reinterpret_cast<LString*>(marker);
}

// Places filled by live or freed strings before the table is rebuilt.
bool crowded(const stringtable* tb)
{
    return uint64_t(tb->nuse) + tb->ndead > uint64_t(tb->size) / 4 * 3;
}

// One lookup-or-create for both kinds: units of unitsize bytes, tag tt.
LString* intern(lua_State* L, const void* str, size_t l, uint32_t h, int tt, size_t unitsize)
{
    stringtable* tb = &G(L)->strt;
    size_t bytes = l * unitsize;
    uint32_t mask = uint32_t(tb->size - 1);
    StringSlot* freed = nullptr;
    uint32_t i = home(h, mask);
    for (;; i = (i + 1) & mask) {
        StringSlot* slot = &tb->slot[i];
        if (slot->str == nullptr)
            break;
        if (slot->str == deadslot()) {
            if (freed == nullptr)
                freed = slot;
            continue;
        }
        LString* ts = slot->str;
        if (slot->hash == h && ts->tt == tt && ts->len == l && (bytes == 0 || std::memcmp(str, ts->str(), bytes) == 0))
            return ts;
    }
    if (l >= 0xFFFFFFFFu)
        luaM_realloc(L, nullptr, 0, MAX_SIZET);
    size_t total = sizeof(LString) + bytes + unitsize;
    LString* ts = static_cast<LString*>(luaM_realloc(L, nullptr, 0, total));
    ts->next = nullptr;
    ts->tt = uint8_t(tt);
    ts->marked = 0;
    ts->reserved = 0;
    ts->hash = h;
    ts->len = uint32_t(l);
    if (bytes > 0)
        std::memcpy(ts->data(), str, bytes);
    std::memset(ts->data() + bytes, 0, unitsize);
    StringSlot* slot = freed != nullptr ? freed : &tb->slot[i];
    if (freed != nullptr)
        tb->ndead--;
    slot->str = ts;
    slot->hash = h;
    tb->nuse++;
    if (crowded(tb) && tb->size <= (1 << 29))
        luaS_resize(L, tb->nuse > uint32_t(tb->size) / 2 ? tb->size * 2 : tb->size);
    return ts;
}

// Walks over all places fetch what they will touch this many places ahead:
// the strings of a sweep and the new places of a rebuild lie scattered over
// memory, and overlapping their cache misses is most of the speed of both.
constexpr int kSlotsAhead = 16;

} // namespace

void luaS_resize(lua_State* L, int newsize)
{
    stringtable* tb = &G(L)->strt;
    StringSlot* fresh = luaM_newvector<StringSlot>(L, newsize);
    for (int i = 0; i < newsize; i++)
        fresh[i] = StringSlot{nullptr, 0};
    uint32_t mask = uint32_t(newsize - 1);
    for (int i = 0; i < tb->size; i++) {
        if (i + kSlotsAhead < tb->size)
            __builtin_prefetch(&fresh[home(tb->slot[i + kSlotsAhead].hash, mask)], 1);
        const StringSlot& old = tb->slot[i];
        if (old.str == nullptr || old.str == deadslot())
            continue;
        uint32_t j = home(old.hash, mask);
        while (fresh[j].str != nullptr)
            j = (j + 1) & mask;
        fresh[j] = old;
    }
    luaM_freearray(L, tb->slot, tb->size);
    tb->slot = fresh;
    tb->size = newsize;
    tb->ndead = 0;
}

void luaS_sweep(lua_State* L, int limit)
{
    stringtable* tb = &G(L)->strt;
    for (int i = 0; i < tb->size; i++) {
        if (i + kSlotsAhead < tb->size)
            __builtin_prefetch(tb->slot[i + kSlotsAhead].str, 1);
        LString* ts = tb->slot[i].str;
        if (ts == nullptr || ts == deadslot())
            continue;
        // Strings carry no weak bits: only the mark and the fixed bit.
        if (ts->marked > limit) {
            ts->marked &= uint8_t(~MARK_BIT);
            continue;
        }
        luaM_free(L, ts, ts->tt == LUA_TSTRING ? sizestring(ts->len) : sizewstring(ts->len));
        tb->slot[i].str = deadslot();
        tb->nuse--;
        tb->ndead++;
    }
}

void luaS_checksize(lua_State* L)
{
    stringtable* tb = &G(L)->strt;
    int size = tb->size;
    // Shrinks only a table left far emptier than a rebuild would make it:
    // strings that die in bulk between collections (the captures of a
    // pattern scan) would otherwise shrink it after every collection and
    // grow it back before the next, each time into fresh memory.
    if (tb->nuse < uint32_t(size / 16)) {
        while (tb->nuse < uint32_t(size / 4) && size > MINSTRTABSIZE * 2)
            size /= 2;
    }
    if (size != tb->size || crowded(tb))
        luaS_resize(L, size);
}

void luaS_freeall(lua_State* L)
{
    stringtable* tb = &G(L)->strt;
    luaM_freearray(L, tb->slot, tb->size);
    tb->slot = nullptr;
    tb->size = 0;
    tb->nuse = 0;
    tb->ndead = 0;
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
