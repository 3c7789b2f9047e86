// Tables.
#include "core/script/table.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "core/script/collector.h"
#include "core/script/debug.h"
#include "core/script/memory.h"
#include "core/script/stringtable.h"
#include "core/script/vm.h"

namespace {

constexpr int MAXASIZE = 1 << MAXBITS;

inline TObject* gkey(Node* n) { return &n->i_key; }
inline TObject* gval(Node* n) { return &n->i_val; }

Node* hashmod(const Table* t, size_t n) { return &t->node[n % size_t(t->nodemask | 1)]; }
Node* hashpow2(const Table* t, uint32_t n) { return &t->node[n & t->nodemask]; }

Node* hashnum(const Table* t, lua_Number n)
{
    n += 1; // -0 and 0 hash alike
    uint32_t halves[2];
    static_assert(sizeof(halves) == sizeof(n));
    std::memcpy(halves, &n, sizeof(n));
    return hashmod(t, size_t(uint32_t(halves[0] + halves[1])));
}

Node* mainposition(const Table* t, const TObject* key)
{
    switch (ttype(key)) {
    case LUA_TNUMBER:
        return hashnum(t, nvalue(key));
    case LUA_TSTRING:
    case LUA_TWSTRING:
        return hashpow2(t, tsvalue(key)->hash);
    case LUA_TBOOLEAN:
        return hashpow2(t, uint32_t(bvalue(key)));
    case LUA_TLIGHTUSERDATA:
        return hashmod(t, reinterpret_cast<uintptr_t>(pvalue(key)));
    default:
        return hashmod(t, reinterpret_cast<uintptr_t>(gcvalue(key)));
    }
}

// The integer value of an array-index key, or 0.
int arrayindex(const TObject* key)
{
    if (!ttisnumber(key))
        return 0;
    lua_Number n = nvalue(key);
    if (!(n >= 1 && n <= MAXASIZE))
        return 0;
    int k = int(n);
    return lua_Number(k) == n ? k : 0;
}

// Integral keys in int range go through luaH_getnum.
bool intkey(lua_Number n, int* k)
{
    if (!(n >= INT_MIN && n <= INT_MAX))
        return false;
    *k = int(n);
    return lua_Number(*k) == n;
}

// New slots and nodes start as zero bytes: nil, with no next node.
static_assert(LUA_TNIL == 0);

void setarrayvector(lua_State* L, Table* t, int size)
{
    luaM_reallocvectorzero(L, t->array, t->sizearray, size);
    t->sizearray = size;
}

// The table's nodes are about to be freed.
void dropmethodsites(lua_State* L, Table* t)
{
    if (t->methodsource) {
        t->methodsource = 0;
        for (MethodSite& site : G(L)->methodsites) {
            if (site.cls == t)
                site.cls = nullptr;
        }
    }
}

void setnodevector(lua_State* L, Table* t, int lsize)
{
    if (lsize > MAXBITS)
        luaG_runerror(L, "table overflow");
    if (lsize == 0)
        t->node = G(L)->dummynode;
    else
        t->node = luaM_newvectorzero<Node>(L, 1 << lsize);
    t->indexslot = nullptr;
    t->stringkeys = 0;
    dropmethodsites(L, t);
    t->nodemask = (1u << lsize) - 1;
    t->firstfree = &t->node[(1 << lsize) - 1];
}

// Counts keys per slice (2^(i-1), 2^i] of array and hash parts.
void numuse(const Table* t, const TObject* extrakey, int* narray, int* nhash, int nums[MAXBITS + 1])
{
    for (int i = 0; i <= MAXBITS; i++)
        nums[i] = 0;
    int totaluse = 0;
    int i = 0;
    int lg = 0;
    for (int ttlg = 1; lg <= MAXBITS; lg++, ttlg *= 2) {
        int lim = ttlg < t->sizearray ? ttlg : t->sizearray;
        if (i >= lim)
            break;
        // Counted in a register, without a branch per slot: a rebuild reads
        // the whole array part, and a growing list rebuilds at each doubling.
        int used = 0;
        for (; i < lim; i++)
            used += !ttisnil(&t->array[i]);
        nums[lg] += used;
        totaluse += used;
    }
    *narray = totaluse;
    for (int n = sizenode(t) - 1; n >= 0; n--) {
        Node* node = &t->node[n];
        if (!ttisnil(gval(node))) {
            int k = arrayindex(gkey(node));
            if (k > 0) {
                nums[luaO_log2(unsigned(k - 1)) + 1]++;
                (*narray)++;
            }
            totaluse++;
        }
    }
    if (extrakey != nullptr) {
        int k = arrayindex(extrakey);
        if (k > 0) {
            nums[luaO_log2(unsigned(k - 1)) + 1]++;
            (*narray)++;
        }
        totaluse++;
    }
    *nhash = totaluse;
}

void computesizes(const int nums[], int ntotal, int* narray, int* nhash)
{
    int a = nums[0];
    int na = a;
    int n = na == 0 ? -1 : 0;
    for (int i = 1; a < *narray && *narray >= (1 << (i - 1)) && i <= MAXBITS; i++) {
        if (nums[i] > 0) {
            a += nums[i];
            if (a > (1 << (i - 1))) {
                n = i;
                na = a;
            }
        }
    }
    *nhash = ntotal - na;
    *narray = n == -1 ? 0 : (1 << n);
}

TObject* placekey(lua_State* L, Table* t, const TObject* key);
TObject* placenum(lua_State* L, Table* t, int key);

void resize(lua_State* L, Table* t, int nasize, int nhsize)
{
    int oldasize = t->sizearray;
    int oldhsize = sizenode(t);
    Node* nold = t->node;
    if (nasize > oldasize)
        setarrayvector(L, t, nasize);
    setnodevector(L, t, nhsize);
    if (nasize < oldasize) {
        t->sizearray = nasize;
        if (t->border > nasize)
            t->border = nasize;
        for (int i = nasize; i < oldasize; i++) {
            if (!ttisnil(&t->array[i]))
                setobj(placenum(L, t, i + 1), &t->array[i]);
        }
        luaM_reallocvector(L, t->array, oldasize, nasize);
    }
    for (int i = oldhsize - 1; i >= 0; i--) {
        Node* old = nold + i;
        if (!ttisnil(gval(old)))
            setobj(placekey(L, t, gkey(old)), gval(old));
    }
    if (nold != G(L)->dummynode)
        luaM_freearray(L, nold, oldhsize);
}

// extrakey: a key about to be inserted that the table does not hold yet.
void rehash(lua_State* L, Table* t, const TObject* extrakey)
{
    int nums[MAXBITS + 1];
    int nasize, nhsize;
    numuse(t, extrakey, &nasize, &nhsize, nums);
    computesizes(nums, nhsize, &nasize, &nhsize);
    resize(L, t, nasize, luaO_log2(unsigned(nhsize)) + 1);
}

TObject* newkey(lua_State* L, Table* t, const TObject* key)
{
    if (t->node == G(L)->dummynode) {
        // The shared empty node is never written: size a real hash part first.
        rehash(L, t, key);
        return placekey(L, t, key);
    }
    t->indexslot = nullptr;
    Node* mp = mainposition(t, key);
    if (!ttisnil(gval(mp))) {
        Node* othern = mainposition(t, gkey(mp));
        Node* n = t->firstfree;
        if (othern != mp) {
            // The colliding node is out of its main position: move it away.
            while (othern->next != mp)
                othern = othern->next;
            othern->next = n;
            *n = *mp;
            mp->next = nullptr;
            setnilvalue(gval(mp));
        }
        else {
            n->next = mp->next;
            mp->next = n;
            mp = n;
        }
    }
    setobj(gkey(mp), key);
    if (ttisstring(key))
        t->stringkeys |= uint64_t(1) << (tsvalue(key)->hash % 64);
    for (;;) {
        if (ttisnil(gkey(t->firstfree)))
            return gval(mp);
        if (t->firstfree == t->node)
            break;
        t->firstfree--;
    }
    // No free place left: count the new key (false keeps it) and rebuild.
    setbvalue(gval(mp), 0);
    rehash(L, t, nullptr);
    TObject* val = const_cast<TObject*>(luaH_get(t, key));
    setnilvalue(val);
    return val;
}

const TObject* getany(Table* t, const TObject* key)
{
    if (ttisnil(key))
        return &luaO_nilobject;
    Node* n = mainposition(t, key);
    do {
        if (luaO_rawequalObj(gkey(n), key))
            return gval(n);
        n = n->next;
    } while (n);
    return &luaO_nilobject;
}

// The slot for key, made in the hash part when the table has none: the
// sizes of both parts change only by a rebuild once the hash part is full.
TObject* placekey(lua_State* L, Table* t, const TObject* key)
{
    const TObject* p = luaH_get(t, key);
    t->flags = 0;
    if (p != &luaO_nilobject)
        return const_cast<TObject*>(p);
    if (ttisnil(key))
        luaG_runerror(L, "table index is nil");
    if (ttisnumber(key) && std::isnan(nvalue(key)))
        luaG_runerror(L, "table index is NaN");
    if (ttisstring(key) && !tsvalue(key)->interned) {
        // The interned key may still sit in a node whose value is nil, which
        // the lookup by text passed over: that node is reused.
        TObject interned;
        setsvalue(&interned, luaS_intern(L, tsvalue(key)));
        const TObject* q = luaH_getstr(t, tsvalue(&interned));
        return q != &luaO_nilobject ? const_cast<TObject*>(q) : newkey(L, t, &interned);
    }
    return newkey(L, t, key);
}

TObject* placenum(lua_State* L, Table* t, int key)
{
    const TObject* p = luaH_getnum(t, key);
    if (p != &luaO_nilobject)
        return const_cast<TObject*>(p);
    TObject k;
    setnvalue(&k, lua_Number(key));
    return newkey(L, t, &k);
}

// Whether the hash part holds a value under a whole-number key in (from, to].
bool hashholds(const Table* t, int from, int to)
{
    for (int i = sizenode(t); i--;) {
        const Node* n = &t->node[i];
        if (!ttisnil(&n->i_val)) {
            int k = arrayindex(&n->i_key);
            if (k > from && k <= to)
                return true;
        }
    }
    return false;
}

// The slot of key, the first past the array part, in an array part twice
// as long; null when the key is elsewhere or the hash part holds keys the
// longer array part would have to take over (a rebuild sorts those out). A
// list that grows one element at a time then never waits for its hash part
// to fill up and be rebuilt, and each growth moves the array part only.
TObject* append(lua_State* L, Table* t, int key)
{
    const int size = t->sizearray;
    if (key != size + 1 || size >= MAXASIZE)
        return nullptr;
    const int newsize = size == 0 ? 1 : size > MAXASIZE / 2 ? MAXASIZE : 2 * size;
    if (hashholds(t, size, newsize))
        return nullptr;
    setarrayvector(L, t, newsize);
    return &t->array[key - 1];
}

} // namespace

Table* luaH_new(lua_State* L, int narray, int lnhash)
{
    if (narray < 0 || narray > MAXASIZE || lnhash > MAXBITS || lnhash < 0)
        luaG_runerror(L, "table overflow");
    Table* t = static_cast<Table*>(luaM_realloc(L, nullptr, 0, sizeof(Table)));
    luaC_link(L, t, LUA_TTABLE);
    const TObject* mt = &G(L)->typetables[LUA_TTABLE];
    t->metatable = ttistable(mt) ? hvalue(mt) : nullptr;
    t->flags = uint8_t(~0);
    t->methodsource = 0;
    t->array = nullptr;
    t->sizearray = 0;
    t->border = 0;
    t->nodemask = 0;
    t->node = G(L)->dummynode;
    t->indexslot = nullptr;
    t->firstfree = t->node;
    t->gclist = nullptr;
    setarrayvector(L, t, narray);
    setnodevector(L, t, lnhash);
    return t;
}

void luaH_free(lua_State* L, Table* t)
{
    dropmethodsites(L, t);
    if (t->node != G(L)->dummynode)
        luaM_freearray(L, t->node, sizenode(t));
    luaM_freearray(L, t->array, t->sizearray);
    luaM_free(L, t, sizeof(Table));
}

const TObject* luaH_getnumnode(Table* t, int key)
{
    lua_Number nk = lua_Number(key);
    Node* n = hashnum(t, nk);
    do {
        if (ttisnumber(gkey(n)) && nvalue(gkey(n)) == nk)
            return gval(n);
        n = n->next;
    } while (n);
    return &luaO_nilobject;
}

const TObject* luaH_getuninterned(Table* t, LString* key)
{
    Node* n = hashpow2(t, luaS_hash(key));
    do {
        // A node whose value is nil may keep a key the collector freed: its
        // text is read only while its value holds the key alive.
        if (ttisstring(gkey(n)) && !ttisnil(gval(n)) && luaS_equal(tsvalue(gkey(n)), key))
            return gval(n);
        n = n->next;
    } while (n);
    return &luaO_nilobject;
}

// Wide strings are keys of their own kind, apart from narrow ones.
const TObject* luaH_getwstr(Table* t, LString* key)
{
    Node* n = hashpow2(t, key->hash);
    do {
        if (ttype(gkey(n)) == LUA_TWSTRING && tsvalue(gkey(n)) == key)
            return gval(n);
        n = n->next;
    } while (n);
    return &luaO_nilobject;
}

const TObject* luaH_get(Table* t, const TObject* key)
{
    switch (ttype(key)) {
    case LUA_TSTRING:
        return luaH_getstr(t, tsvalue(key));
    case LUA_TWSTRING:
        return luaH_getwstr(t, tsvalue(key));
    case LUA_TNUMBER: {
        // Indexing the array part is the common case: no call for it.
        if (const TObject* slot = luaH_arrayslot(t, key))
            return slot;
        int k;
        if (intkey(nvalue(key), &k))
            return luaH_getnum(t, k);
        return getany(t, key);
    }
    default:
        return getany(t, key);
    }
}

TObject* luaH_set(lua_State* L, Table* t, const TObject* key)
{
    if (int k = arrayindex(key); k > 0) {
        t->flags = 0;
        if (k <= t->sizearray) {
            luaH_dropborder(t, k);
            return &t->array[k - 1];
        }
        if (TObject* slot = append(L, t, k); slot != nullptr)
            return slot;
    }
    return placekey(L, t, key);
}

TObject* luaH_setnum(lua_State* L, Table* t, int key)
{
    if (unsigned(key) - 1u < unsigned(t->sizearray)) {
        luaH_dropborder(t, key);
        return &t->array[key - 1];
    }
    const TObject* p = luaH_getnumnode(t, key);
    if (p != &luaO_nilobject)
        return const_cast<TObject*>(p);
    if (TObject* slot = append(L, t, key); slot != nullptr)
        return slot;
    TObject k;
    setnvalue(&k, lua_Number(key));
    return newkey(L, t, &k);
}

int luaH_count(Table* t)
{
    int n = t->border;
    while (n < t->sizearray && !ttisnil(&t->array[n]))
        ++n;
    t->border = n;
    while (!ttisnil(luaH_getnum(t, n + 1)))
        ++n;
    return n;
}

int luaH_next(lua_State* L, Table* t, StkId key)
{
    int i;
    if (ttisnil(key))
        i = -1;
    else if (int k = arrayindex(key); k > 0 && k <= t->sizearray)
        i = k - 1;
    else {
        // A string key is looked for as its interned form, by identity: a
        // node whose value is nil may keep a string the collector freed,
        // whose text must not be read.
        const TObject* sought = key;
        TObject interned;
        if (ttisstring(key)) {
            LString* s = luaS_findinterned(L, tsvalue(key));
            if (s == nullptr)
                luaG_runerror(L, "invalid key for `next'");
            setsvalue(&interned, s);
            sought = &interned;
        }
        // A key whose object was collected from a weak table still matches
        // its dead node, so traversal can pass it.
        Node* n = mainposition(t, sought);
        for (;;) {
            const bool same = ttisstring(sought) ? ttisstring(gkey(n)) && tsvalue(gkey(n)) == tsvalue(sought)
                                                 : luaO_rawequalObj(gkey(n), sought);
            if (same || (ttype(gkey(n)) == LUA_TDEADKEY && iscollectable(sought) && gcvalue(gkey(n)) == gcvalue(sought))) {
                i = int(n - t->node) + t->sizearray;
                break;
            }
            n = n->next;
            if (n == nullptr)
                luaG_runerror(L, "invalid key for `next'");
        }
    }
    for (i++; i < t->sizearray; i++) {
        if (!ttisnil(&t->array[i])) {
            setnvalue(key, lua_Number(i + 1));
            setobj(key + 1, &t->array[i]);
            return 1;
        }
    }
    for (i -= t->sizearray; i < sizenode(t); i++) {
        if (!ttisnil(gval(gnode(t, i)))) {
            setobj(key, gkey(gnode(t, i)));
            setobj(key + 1, gval(gnode(t, i)));
            return 1;
        }
    }
    return 0;
}

int luaH_getn(lua_State* L, Table* t)
{
    const TObject* n = luaH_getstr(t, luaS_newliteral(L, "n"));
    if (ttisnumber(n))
        return luaV_toint(nvalue(n));
    int max = 0;
    for (int i = t->sizearray; i > 0; i--) {
        if (!ttisnil(&t->array[i - 1])) {
            max = i;
            break;
        }
    }
    bool found = false;
    lua_Number best = 0;
    for (int i = 0; i < sizenode(t); i++) {
        Node* node = gnode(t, i);
        if (ttisnumber(gkey(node)) && !ttisnil(gval(node)) && (!found || nvalue(gkey(node)) > best)) {
            best = nvalue(gkey(node));
            found = true;
        }
    }
    if (found && best > lua_Number(max))
        return luaV_toint(best);
    return max;
}
