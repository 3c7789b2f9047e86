// The stop-the-world mark-and-sweep collector with weak tables and finalizers.
#include "core/script/collector.h"

#include <cstring>

#include "core/script/calls.h"
#include "core/script/function.h"
#include "core/script/memory.h"
#include "core/script/metamethods.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"

// State of one collection, living on the stack of mark(). The four lists are threaded through the
// objects' own gclist fields, so they need no memory of their own, and an object can be on only
// one of them at a time.
struct GCState {
    GCObject* tmark; // gray list
    GCObject* wk;    // weak-key tables
    GCObject* wv;    // weak-value tables
    GCObject* wkv;   // tables weak in both
    global_State* g;
    lua_State* L;
};

namespace {

constexpr uint8_t WEAKBITS = WEAKKEY_BIT | WEAKVALUE_BIT;

// A fixed object counts as marked, so markobject and markvalue never put it on the gray list.
bool ismarked(const GCObject* o) { return (o->marked & (MARK_BIT | FIXED_BIT)) != 0; }
bool isfinalized(const Udata* u) { return (u->marked & UNFINALIZED_BIT) == 0; }

// Returns the link field itself, so callers can both read and replace it. The default case assumes
// a Proto; only the four types that reallymarkobject queues may be passed.
GCObject*& gclistof(GCObject* o)
{
    switch (o->tt) {
    case LUA_TTABLE:
        return static_cast<Table*>(o)->gclist;
    case LUA_TFUNCTION:
        return static_cast<Closure*>(o)->gclist;
    case LUA_TTHREAD:
        return static_cast<lua_State*>(o)->gclist;
    default:
        return static_cast<Proto*>(o)->gclist;
    }
}

// Sets the mark before queueing, so cycles end and no object is queued twice. Containers wait on
// the gray list instead of being followed here; the one recursive call, for a userdata's
// metatable, just queues that table, so the depth stays bounded.
void reallymarkobject(GCState* st, GCObject* o)
{
    o->marked |= MARK_BIT;
    switch (o->tt) {
    case LUA_TSTRING:
    case LUA_TWSTRING:
        break;
    case LUA_TUSERDATA: {
        Table* mt = static_cast<Udata*>(o)->metatable;
        if (mt && !ismarked(mt))
            reallymarkobject(st, mt);
        break;
    }
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
    case LUA_TPROTO:
        gclistof(o) = st->tmark;
        st->tmark = o;
        break;
    default:
        break;
    }
}

void markobject(GCState* st, GCObject* o)
{
    if (o && !ismarked(o))
        reallymarkobject(st, o);
}

void markvalue(GCState* st, const TObject* o)
{
    if (iscollectable(o) && !ismarked(gcvalue(o)))
        reallymarkobject(st, gcvalue(o));
}

// Array slots between the one being marked and the one whose object is
// fetched.
constexpr int kMarkAhead = 8;

void traversetable(GCState* st, Table* h)
{
    markobject(st, h->metatable);
    bool weakkey = false;
    bool weakvalue = false;
    // The sweep leaves the weak bits alone, so those of the previous collection are dropped here
    // and worked out again from the current metatable.
    h->marked &= uint8_t(~WEAKBITS);
    const TObject* mode = h->metatable ? fasttm(st->L, h->metatable, TM_MODE) : nullptr;
    if (mode && ttisstring(mode)) {
        weakkey = std::strchr(svalue(mode), 'k') != nullptr;
        weakvalue = std::strchr(svalue(mode), 'v') != nullptr;
        if (weakkey || weakvalue) {
            h->marked |= uint8_t((weakkey ? WEAKKEY_BIT : 0) | (weakvalue ? WEAKVALUE_BIT : 0));
            GCObject** list = weakkey ? (weakvalue ? &st->wkv : &st->wk) : &st->wv;
            // The gclist field is free for reuse because propagatemarks took the table off the
            // gray list before calling here. A mode of "kv" sets both bits and lands in wkv, "k"
            // alone in wk.
            h->gclist = *list;
            *list = h;
        }
    }
    if (!weakvalue) {
        // A long list of strings or tables made one after another reads as
        // one object header per slot, each a cache miss of its own: the
        // headers a few slots ahead are fetched while the current one is
        // marked.
        const TObject* array = h->array;
        const int size = h->sizearray;
        for (int i = 0; i < size; i++) {
            // With 10 slots, i = 0 fetches the object of slot 8, i = 1 that of slot 9, and later
            // rounds fetch nothing. The second argument, 1, asks for write access, since marking
            // writes to the header.
            if (i + kMarkAhead < size && iscollectable(&array[i + kMarkAhead]))
                __builtin_prefetch(gcvalue(&array[i + kMarkAhead]), 1);
            markvalue(st, &array[i]);
        }
    }
    for (int i = sizenode(h); i--;) {
        Node* n = gnode(h, i);
        // An entry with a nil value counts as empty, so its key is not kept alive. In a table with
        // only weak keys the values are still marked strongly.
        if (!ttisnil(&n->i_val)) {
            if (!weakkey)
                markvalue(st, &n->i_key);
            if (!weakvalue)
                markvalue(st, &n->i_val);
        }
    }
}

void traverseproto(GCState* st, Proto* f)
{
    markobject(st, f->source);
    for (int i = 0; i < f->sizek; i++) {
        // A string refers to no other object, so setting its bit directly is enough and the gray
        // list is not involved.
        if (ttisstring(&f->k[i]) || ttiswstring(&f->k[i]))
            tsvalue(&f->k[i])->marked |= MARK_BIT;
    }
    for (int i = 0; i < f->sizeupvalues; i++)
        markobject(st, f->upvalues[i]);
    for (int i = 0; i < f->sizep; i++)
        markobject(st, f->p[i]);
    for (int i = 0; i < f->sizelocvars; i++)
        markobject(st, f->locvars[i].varname);
}

void traverseclosure(GCState* st, Closure* cl)
{
    if (cl->isC) {
        CClosure* c = static_cast<CClosure*>(cl);
        for (int i = 0; i < c->nupvalues; i++)
            markvalue(st, &c->upvalue()[i]);
        return;
    }
    LClosure* l = static_cast<LClosure*>(cl);
    markobject(st, l->p);
    markvalue(st, &l->g);
    for (int i = 0; i < l->nupvalues; i++) {
        UpVal* u = l->upvals()[i];
        // Closures can share an upvalue, so its mark doubles as a visited flag. The mark also
        // keeps the upvalue itself from being freed by the sweep.
        if (u && !u->marked) {
            markvalue(st, &u->value);
            u->marked = MARK_BIT;
        }
    }
}

// Halves an array when less than a quarter is in use, down to a minimum size. With size_ci 64 and
// 10 used, 40 < 64, so it becomes 32 provided 2 * BASIC_CI_SIZE is below 64; the remaining slack
// avoids growing again at once.
void checkstacksizes(lua_State* L, StkId max)
{
    int used = int(L->ci - L->base_ci);
    if (4 * used < L->size_ci && 2 * BASIC_CI_SIZE < L->size_ci)
        luaD_reallocCI(L, L->size_ci / 2);
    used = int(max - L->stack);
    if (4 * used < L->stacksize && 2 * (BASIC_STACK_SIZE + EXTRA_STACK) < L->stacksize)
        luaD_reallocstack(L, L->stacksize / 2);
}

void traversestack(GCState* st, lua_State* L1)
{
    markvalue(st, gt(L1));
    if (L1->stack == nullptr)
        return;
    // A frame may reserve slots above the current top, so the highest ci->top of all active calls
    // bounds the part of the stack in use.
    StkId lim = L1->top;
    for (CallInfo* ci = L1->base_ci; ci <= L1->ci; ci++) {
        if (lim < ci->top)
            lim = ci->top;
    }
    StkId o = L1->stack;
    for (; o < L1->top; o++)
        markvalue(st, o);
    // Slots past top may hold references left by finished work. They are not marked, so they are
    // set to nil, lim included, lest a later collection follow a pointer to a freed object.
    for (; o <= lim; o++)
        setnilvalue(o);
    // Must come after both loops: reallocating the stack can move it, which would leave o and lim
    // dangling.
    checkstacksizes(L1, lim);
    if (st->g->gchook)
        st->g->gchook(st, L1);
}

void propagatemarks(GCState* st)
{
    while (st->tmark) {
        GCObject* o = st->tmark;
        // The object is unlinked before it is traversed, because traversetable may reuse its
        // gclist field for a weak list.
        st->tmark = gclistof(o);
        switch (o->tt) {
        case LUA_TTABLE:
            traversetable(st, static_cast<Table*>(o));
            break;
        case LUA_TFUNCTION:
            traverseclosure(st, static_cast<Closure*>(o));
            break;
        case LUA_TTHREAD:
            traversestack(st, static_cast<lua_State*>(o));
            break;
        case LUA_TPROTO:
            traverseproto(st, static_cast<Proto*>(o));
            break;
        default:
            break;
        }
    }
}

// Strings always survive; other collectable values only when marked.
bool valismarked(const TObject* o)
{
    if (ttisstring(o) || ttiswstring(o)) {
        // The test has a side effect: a string found in a weak table is marked here, so the string
        // sweep that follows keeps it.
        tsvalue(o)->marked |= MARK_BIT;
        return true;
    }
    return !iscollectable(o) || ismarked(gcvalue(o));
}

// The node stays in its place in the table. A collectable key is retagged as dead, so that its
// pointer is not taken for a live object; other keys keep their tag.
void removeentry(Node* n)
{
    setnilvalue(&n->i_val);
    if (iscollectable(&n->i_key))
        n->i_key.tt = LUA_TDEADKEY;
}

// Looks only at the hash part, since the array part's keys are integer positions and cannot die.
void cleartablekeys(GCObject* l)
{
    for (; l; l = static_cast<Table*>(l)->gclist) {
        Table* h = static_cast<Table*>(l);
        for (int i = sizenode(h); i--;) {
            Node* n = gnode(h, i);
            if (!ttisnil(&n->i_val) && !valismarked(&n->i_key))
                removeentry(n);
        }
    }
}

void cleartablevalues(GCObject* l)
{
    for (; l; l = static_cast<Table*>(l)->gclist) {
        Table* h = static_cast<Table*>(l);
        for (int i = h->sizearray; i--;) {
            if (!valismarked(&h->array[i])) {
                setnilvalue(&h->array[i]);
                // Array slot i holds the value of index i + 1, so clearing slot 4 is reported as
                // index 5.
                luaH_dropborder(h, i + 1);
            }
        }
        for (int i = sizenode(h); i--;) {
            Node* n = gnode(h, i);
            if (!ttisnil(&n->i_val) && !valismarked(&n->i_val))
                removeentry(n);
        }
    }
}

// Only releases memory; the caller must have unlinked the object. Strings and userdata have sizes
// that vary with len, so len must still be what it was at allocation.
void freeobj(lua_State* L, GCObject* o)
{
    switch (o->tt) {
    case LUA_TPROTO:
        luaF_freeproto(L, static_cast<Proto*>(o));
        break;
    case LUA_TFUNCTION:
        luaF_freeclosure(L, static_cast<Closure*>(o));
        break;
    case LUA_TUPVAL:
        luaM_free(L, o, sizeof(UpVal));
        break;
    case LUA_TTABLE:
        luaH_free(L, static_cast<Table*>(o));
        break;
    case LUA_TTHREAD:
        luaE_freethread(L, static_cast<lua_State*>(o));
        break;
    case LUA_TSTRING:
        luaM_free(L, o, sizestring(static_cast<LString*>(o)->len));
        break;
    case LUA_TWSTRING:
        luaM_free(L, o, sizewstring(static_cast<LString*>(o)->len));
        break;
    case LUA_TUSERDATA:
        luaM_free(L, o, sizeudata(static_cast<Udata*>(o)->len));
        break;
    default:
        break;
    }
}

// Frees every object of the list whose mark does not exceed limit; returns
// the number freed.
uint32_t sweeplist(lua_State* L, GCObject** p, int limit)
{
    uint32_t freed = 0;
    GCObject* curr;
    while ((curr = *p) != nullptr) {
        // Weak bits are ignored, or a dead weak table would survive a limit of 0. Any other bit,
        // such as FIXED_BIT, is enough to survive that limit.
        if ((curr->marked & ~WEAKBITS) > limit) {
            curr->marked &= uint8_t(~MARK_BIT);
            p = &curr->next;
        }
        else {
            *p = curr->next;
            // The object is unlinked first, as its next field cannot be read once it is freed; p
            // stays put because it already leads to the following object.
            freeobj(L, curr);
            freed++;
        }
    }
    return freed;
}

void checkSizes(lua_State* L, size_t deadmem)
{
    global_State* g = G(L);
    luaS_checksize(L);
    if (g->buff.size > 64)
        luaZ_resizebuffer(L, &g->buff, g->buff.size / 2);
    size_t twice = 2 * g->nblocks;
    // Userdata awaiting finalizers are still counted in nblocks, so their bytes are taken off:
    // 1000 in use with 300 dead gives 1700. The test keeps the unsigned subtraction from wrapping;
    // a threshold of 0 makes the next luaC_checkGC collect.
    g->GCthreshold = twice > deadmem ? twice - deadmem : 0;
}

// Revives the userdata awaiting finalizers, since each finalizer receives its object and is found
// through its metatable. These marks are cleared in luaC_callGCTM, as the sweep does not visit
// this list.
void marktmu(GCState* st)
{
    for (GCObject* u = st->g->tmudata; u; u = u->next) {
        u->marked |= MARK_BIT;
        markobject(st, static_cast<Udata*>(u)->metatable);
    }
}

size_t mark(lua_State* L)
{
    GCState st;
    st.g = G(L);
    st.L = L;
    st.tmark = nullptr;
    st.wk = st.wv = st.wkv = nullptr;
    markobject(&st, st.g->defaultmeta);
    for (int i = 0; i < NUM_TYPETABLES; i++)
        markvalue(&st, &st.g->typetables[i]);
    markvalue(&st, registry(L));
    // The main thread is on no object list, so it is traversed here rather
    // than through its mark.
    traversestack(&st, st.g->mainthread);
    // The running coroutine may be referenced from nowhere else, so it is a root too.
    if (L != st.g->mainthread)
        markobject(&st, L);
    if (st.g->gchook)
        st.g->gchook(&st, st.g->mainthread);
    propagatemarks(&st);
    // Weak values are cleared before marktmu revives anything, so an object about to be finalized
    // has already vanished from tables that hold it as a weak value.
    cleartablevalues(st.wkv);
    cleartablevalues(st.wv);
    // The second propagation may reach more weak tables. Emptying these lists keeps the newcomers
    // apart from tables whose values are already cleared; wk is left to accumulate because its
    // keys are cleared only later.
    GCObject* wkv = st.wkv;
    st.wkv = nullptr;
    st.wv = nullptr;
    size_t deadmem = luaC_separateudata(L);
    marktmu(&st);
    propagatemarks(&st);
    // Keys are cleared after the revival, so a userdata used as a weak key still has its entry
    // when its finalizer runs.
    cleartablekeys(wkv);
    cleartablekeys(st.wk);
    cleartablevalues(st.wv);
    cleartablekeys(st.wkv);
    cleartablevalues(st.wkv);
    return deadmem;
}

} // namespace

// Usable only while mark() is running, because st lives on that function's stack.
void luaC_markvalue(GCState* st, const TObject* o)
{
    markvalue(st, o);
}

size_t luaC_separateudata(lua_State* L)
{
    size_t deadmem = 0;
    GCObject** p = &G(L)->rootudata;
    GCObject* collected = nullptr;
    GCObject** lastcollected = &collected;
    GCObject* curr;
    while ((curr = *p) != nullptr) {
        Udata* u = static_cast<Udata*>(curr);
        if ((curr->marked & MARK_BIT) || isfinalized(u))
            p = &curr->next;
        else if (fasttm(L, u->metatable, TM_GC) == nullptr) {
            // Without a "__gc" there is nothing to wait for. The bit must go, or the sweep with
            // limit 0 would take it for a reason to keep the userdata.
            u->marked &= uint8_t(~UNFINALIZED_BIT);
            p = &curr->next;
        }
        else {
            deadmem += sizeudata(u->len);
            *p = curr->next;
            curr->next = nullptr;
            *lastcollected = curr;
            // Appending at the tail keeps the list order, and the new batch is placed ahead of
            // userdata still pending. With nothing collected, lastcollected still points at
            // collected, so the pending list comes back unchanged.
            lastcollected = &curr->next;
        }
    }
    *lastcollected = G(L)->tmudata;
    G(L)->tmudata = collected;
    return deadmem;
}

void luaC_callGCTM(lua_State* L)
{
    struct HookScope {
        lua_State* L;
        uint8_t saved;
        // Restores the hook setting on every way out of the scope, including an exception raised
        // by a finalizer.
        ~HookScope() { L->allowhook = saved; }
    } scope{L, L->allowhook};
    L->allowhook = 0;
    global_State* g = G(L);
    // The list head is read afresh each round, since a finalizer may itself change the list.
    while (g->tmudata) {
        GCObject* o = g->tmudata;
        Udata* udata = static_cast<Udata*>(o);
        g->tmudata = o->next;
        // The userdata returns to the ordinary list with both bits cleared before its finalizer is
        // called. It is therefore not finalized twice, and a later collection can free it if
        // nothing refers to it.
        o->next = g->rootudata;
        g->rootudata = o;
        udata->marked &= uint8_t(~(MARK_BIT | UNFINALIZED_BIT));
        const TObject* tm = fasttm(L, udata->metatable, TM_GC);
        if (tm != nullptr) {
            // Room for the function and its one argument. L->top is read only afterwards, because
            // growing the stack can move it.
            luaD_checkstack(L, 2);
            tm = fasttm(L, udata->metatable, TM_GC);
            setobj(L->top, tm);
            setuvalue(L->top + 1, udata);
            L->top += 2;
            luaD_call(L, L->top - 2, 0);
        }
    }
}

namespace {

// Frees the objects whose mark does not exceed limit; strings only when asked.
void sweep(lua_State* L, int limit, bool strings)
{
    sweeplist(L, &G(L)->rootudata, limit);
    if (strings)
        luaS_sweep(L, limit);
    sweeplist(L, &G(L)->rootgc, limit);
}

} // namespace

void luaC_freeall(lua_State* L, bool strings)
{
    // Fixed objects go as well. Userdata still on tmudata are not reached, so luaC_callGCTM has to
    // empty that list beforehand.
    sweep(L, 256, strings); // above every mark
}

void luaC_collectgarbage(lua_State* L)
{
    size_t deadmem = mark(L);
    sweep(L, 0, true);
    checkSizes(L, deadmem);
    // Finalizers run last because they execute arbitrary code: by now the marks are cleared and
    // the threshold is set, so a collection started from within one begins from a consistent
    // state.
    luaC_callGCTM(L);
}

// The object starts unmarked, so it must be reachable from a root before the next collection or it
// will be freed.
void luaC_link(lua_State* L, GCObject* o, uint8_t tt)
{
    o->next = G(L)->rootgc;
    G(L)->rootgc = o;
    o->marked = 0;
    o->tt = tt;
}
