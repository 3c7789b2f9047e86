// Interning of narrow and wide strings in one string table, and userdata.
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

// User-space addresses on this system fit in 48 bits (the kernel hands out
// higher ones only to a mapping that asks for them); the hash's top bits fill
// the rest of a slot.
constexpr int kAddressBits = 48;
constexpr uint64_t kAddressMask = (uint64_t(1) << kAddressBits) - 1;
constexpr uint64_t kEmptySlot = 0;
constexpr uint64_t kDeadSlot = 1; // no string lives at an odd address
// While the table is rebuilt in place: a string not yet moved to its place
// under the new size (strings are aligned to more than four bytes).
constexpr uint64_t kPendingBit = 2;

uint64_t tagof(uint32_t hash)
{
    return uint64_t(hash >> 16) << kAddressBits;
}

uint64_t packslot(LString* ts)
{
    return reinterpret_cast<uintptr_t>(ts) | tagof(ts->hash);
}

LString* stringof(uint64_t bits)
{
    return reinterpret_cast<LString*>(bits & kAddressMask & ~kPendingBit);
}

// Places filled by live or freed strings before the table is rebuilt.
bool crowded(const stringtable* tb)
{
    return uint64_t(tb->nuse) + tb->ndead > uint64_t(tb->size) / 4 * 3;
}

// The interned string of the given units, or null with place set to where
// a new one goes.
LString* find(stringtable* tb, const void* str, size_t l, uint32_t h, int tt, size_t unitsize, StringSlot** place)
{
    size_t bytes = l * unitsize;
    uint32_t mask = uint32_t(tb->size - 1);
    const uint64_t tag = tagof(h);
    StringSlot* freed = nullptr;
    uint32_t i = home(h, mask);
    for (;; i = (i + 1) & mask) {
        StringSlot* slot = &tb->slot[i];
        const uint64_t bits = slot->bits;
        if (bits == kEmptySlot)
            break;
        if (bits == kDeadSlot) {
            if (freed == nullptr)
                freed = slot;
            continue;
        }
        if ((bits & ~kAddressMask) != tag)
            continue;
        LString* ts = stringof(bits);
        if (ts->hash == h && ts->tt == tt && ts->len == l && (bytes == 0 || std::memcmp(str, ts->str(), bytes) == 0))
            return ts;
    }
    *place = freed != nullptr ? freed : &tb->slot[i];
    return nullptr;
}

// A string record for l units of unitsize bytes, its text still to write
// (the closing zero unit is in place).
LString* newstring(lua_State* L, size_t l, uint32_t h, int tt, size_t unitsize)
{
    if (l >= 0xFFFFFFFFu)
        luaM_realloc(L, nullptr, 0, MAX_SIZET);
    size_t bytes = l * unitsize;
    LString* ts = static_cast<LString*>(luaM_realloc(L, nullptr, 0, sizeof(LString) + bytes + unitsize));
    ts->next = nullptr;
    ts->tt = uint8_t(tt);
    ts->marked = 0;
    ts->reserved = 0;
    ts->interned = 1;
    ts->hashed = 1;
    ts->hash = h;
    ts->len = uint32_t(l);
    std::memset(ts->data() + bytes, 0, unitsize);
    return ts;
}

// Enters a new string at the place find gave.
void insert(lua_State* L, StringSlot* place, LString* ts)
{
    stringtable* tb = &G(L)->strt;
    if (place->bits == kDeadSlot)
        tb->ndead--;
    place->bits = packslot(ts);
    tb->nuse++;
    if (crowded(tb) && tb->size <= (1 << 29))
        luaS_resize(L, tb->nuse > uint32_t(tb->size) / 2 ? tb->size * 2 : tb->size);
}

// One lookup-or-create for both kinds: units of unitsize bytes, tag tt.
LString* intern(lua_State* L, const void* str, size_t l, uint32_t h, int tt, size_t unitsize)
{
    StringSlot* place;
    if (LString* ts = find(&G(L)->strt, str, l, h, tt, unitsize, &place))
        return ts;
    LString* ts = newstring(L, l, h, tt, unitsize);
    if (l > 0)
        std::memcpy(ts->data(), str, l * unitsize);
    insert(L, place, ts);
    return ts;
}

// Walks over all places fetch what they will touch this many places ahead:
// the strings of a sweep and of a rebuild lie scattered over memory, as do
// the new places of a rebuild, and overlapping their cache misses is most of
// the speed of both. A rebuild reads each string's hash one stride ahead and
// fetches its new place with it.
constexpr int kSlotsAhead = 16;

void prefetchstring(const stringtable* tb, int i)
{
    if (i < tb->size) {
        const uint64_t bits = tb->slot[i].bits;
        if (bits != kEmptySlot && bits != kDeadSlot)
            __builtin_prefetch(stringof(bits));
    }
}

// Moves every string of the first size places to its place under newsize
// places, within the table's own array, already that long: growth then
// touches only the added places instead of a whole fresh table, which the
// system must first clear.
// Each string still to move carries the pending bit. Taking them in order, a
// string goes to the first place after its home that holds no moved string;
// when that holds a string still to move, the two swap and the other one is
// placed next. A moved string never moves again and every place before it
// from its home holds a moved string, so each is found by the usual probe.
void rehashinplace(stringtable* tb, int size, int newsize)
{
    StringSlot* slot = tb->slot;
    for (int i = 0; i < size; i++) {
        const uint64_t bits = slot[i].bits;
        slot[i].bits = bits == kDeadSlot ? kEmptySlot : bits == kEmptySlot ? bits : bits | kPendingBit;
    }
    const uint32_t mask = uint32_t(newsize - 1);
    for (int i = 0; i < size; i++) {
        prefetchstring(tb, i + 2 * kSlotsAhead);
        if (i + kSlotsAhead < size && (slot[i + kSlotsAhead].bits & kPendingBit))
            __builtin_prefetch(&slot[home(stringof(slot[i + kSlotsAhead].bits)->hash, mask)], 1);
        while (slot[i].bits & kPendingBit) {
            const uint64_t moving = slot[i].bits & ~kPendingBit;
            uint32_t j = home(stringof(moving)->hash, mask);
            while (slot[j].bits != kEmptySlot && !(slot[j].bits & kPendingBit))
                j = (j + 1) & mask;
            if (j == uint32_t(i)) {
                slot[i].bits = moving;
                break;
            }
            slot[i].bits = slot[j].bits;
            slot[j].bits = moving;
        }
    }
    tb->ndead = 0;
}

} // namespace

void luaS_resize(lua_State* L, int newsize)
{
    stringtable* tb = &G(L)->strt;
    const int size = tb->size;
    if (newsize >= size && size > 0) {
        // Nothing changes before the only allocation, which may fail.
        if (newsize > size)
            luaM_reallocvector(L, tb->slot, size, newsize);
        for (int i = size; i < newsize; i++)
            tb->slot[i] = StringSlot{kEmptySlot};
        tb->size = newsize;
        rehashinplace(tb, size, newsize);
        return;
    }
    // Shrinking: built anew, so that a failed allocation leaves the table as it was.
    StringSlot* fresh = luaM_newvector<StringSlot>(L, newsize);
    for (int i = 0; i < newsize; i++)
        fresh[i] = StringSlot{kEmptySlot};
    uint32_t mask = uint32_t(newsize - 1);
    for (int i = 0; i < tb->size; i++) {
        prefetchstring(tb, i + 2 * kSlotsAhead);
        if (i + kSlotsAhead < tb->size) {
            const uint64_t ahead = tb->slot[i + kSlotsAhead].bits;
            if (ahead != kEmptySlot && ahead != kDeadSlot)
                __builtin_prefetch(&fresh[home(stringof(ahead)->hash, mask)], 1);
        }
        const uint64_t old = tb->slot[i].bits;
        if (old == kEmptySlot || old == kDeadSlot)
            continue;
        uint32_t j = home(stringof(old)->hash, mask);
        while (fresh[j].bits != kEmptySlot)
            j = (j + 1) & mask;
        fresh[j].bits = old;
    }
    luaM_freearray(L, tb->slot, tb->size);
    tb->slot = fresh;
    tb->size = newsize;
    tb->ndead = 0;
}

namespace {

// Strings interned after they were made leave the list here: the table's
// sweep, which may free them, comes after.
void sweepuninterned(lua_State* L, int limit)
{
    GCObject** p = &G(L)->strt.uninterned;
    while (GCObject* curr = *p) {
        LString* ts = static_cast<LString*>(curr);
        if (ts->interned)
            *p = curr->next;
        else if (ts->marked > limit) {
            ts->marked &= uint8_t(~MARK_BIT);
            p = &curr->next;
        }
        else {
            *p = curr->next;
            luaM_free(L, ts, sizestring(ts->len));
        }
    }
}

} // namespace

void luaS_sweep(lua_State* L, int limit)
{
    sweepuninterned(L, limit);
    stringtable* tb = &G(L)->strt;
    for (int i = 0; i < tb->size; i++) {
        prefetchstring(tb, i + kSlotsAhead);
        const uint64_t bits = tb->slot[i].bits;
        if (bits == kEmptySlot || bits == kDeadSlot)
            continue;
        LString* ts = stringof(bits);
        // Strings carry no weak bits: only the mark and the fixed bit.
        if (ts->marked > limit) {
            ts->marked &= uint8_t(~MARK_BIT);
            continue;
        }
        luaM_free(L, ts, ts->tt == LUA_TSTRING ? sizestring(ts->len) : sizewstring(ts->len));
        tb->slot[i].bits = kDeadSlot;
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
    tb->uninterned = nullptr;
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

LString* luaS_newblank(lua_State* L, size_t l)
{
    return newstring(L, l, 0, LUA_TSTRING, 1);
}

uint32_t luaS_hashtext(const LString* s)
{
    return hashUnits(s->str(), s->len);
}

LString* luaS_endblank(lua_State* L, LString* blank)
{
    blank->interned = 0;
    blank->hashed = 0;
    blank->hash = 0;
    stringtable* tb = &G(L)->strt;
    blank->next = tb->uninterned;
    tb->uninterned = blank;
    return blank;
}

LString* luaS_newuninterned(lua_State* L, const char* str, size_t l)
{
    LString* ts = luaS_newblank(L, l);
    luaS_copybytes(ts->data(), str, l);
    return luaS_endblank(L, ts);
}

LString* luaS_findinterned(lua_State* L, LString* s)
{
    if (s->interned)
        return s;
    StringSlot* place;
    return find(&G(L)->strt, s->str(), s->len, luaS_hash(s), LUA_TSTRING, 1, &place);
}

LString* luaS_intern(lua_State* L, LString* s)
{
    if (s->interned)
        return s;
    StringSlot* place;
    if (LString* ts = find(&G(L)->strt, s->str(), s->len, luaS_hash(s), LUA_TSTRING, 1, &place))
        return ts;
    // It stays on the list of strings not interned until the next sweep.
    s->interned = 1;
    insert(L, place, s);
    return s;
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
