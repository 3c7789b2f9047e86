// Prototypes, closures and upvalue boxes.
#include "core/script/function.h"

#include "core/script/collector.h"
#include "core/script/memory.h"

// Creates and frees prototypes, closures and upvalue boxes. A closure is one block with its
// upvalue slots behind the struct, so its size follows from nupvalues when it is freed. A box is
// open while v points at a stack slot, and sits on L->openupval ordered from the highest slot
// down; closing copies the value inside and passes the box to the collector.
Closure* luaF_newCclosure(lua_State* L, int nelems)
{
    CClosure* c = static_cast<CClosure*>(luaM_realloc(L, nullptr, 0, sizeCclosure(nelems)));
    luaC_link(L, c, LUA_TFUNCTION);
    c->isC = 1;
    c->nupvalues = uint8_t(nelems);
    c->framebytes = UINT32_MAX;
    c->gclist = nullptr;
    c->f = nullptr;
    c->numargs = 0;
    for (int i = 0; i < nelems; i++)
        setnilvalue(&c->upvalue()[i]);
    return c;
}

Closure* luaF_newLclosure(lua_State* L, Proto* p, int nelems, const TObject* e)
{
    LClosure* c = static_cast<LClosure*>(luaM_realloc(L, nullptr, 0, sizeLclosure(nelems)));
    luaC_link(L, c, LUA_TFUNCTION);
    c->isC = 0;
    c->nupvalues = uint8_t(nelems);
    c->framebytes = p->is_vararg ? UINT32_MAX : uint32_t(p->maxstacksize) * sizeof(TObject);
    c->gclist = nullptr;
    c->p = p;
    // Code and constants are copied as pointers, so the prototype's arrays must have their final
    // place before a closure is made.
    c->code = p->code;
    c->k = p->k;
    c->g = *e;
    for (int i = 0; i < nelems; i++)
        c->upvals()[i] = nullptr;
    return c;
}

UpVal* luaF_findupval(lua_State* L, StkId level)
{
    GCObject** pp = &L->openupval;
    UpVal* p;
    // With boxes at slots 9, 6 and 2, a search for 4 stops at 2 and links the new box between 6
    // and 2. An exact match is returned instead, so closures capturing the same local share one
    // box.
    while ((p = static_cast<UpVal*>(*pp)) != nullptr && p->v >= level) {
        if (p->v == level)
            return p;
        pp = &p->next;
    }
    UpVal* v = static_cast<UpVal*>(luaM_realloc(L, nullptr, 0, sizeof(UpVal)));
    v->tt = LUA_TUPVAL;
    v->marked = MARK_BIT; // open boxes live on the thread's list, not the collector's
    v->v = level;
    setnilvalue(&v->value);
    v->next = *pp;
    *pp = v;
    return v;
}

void luaF_closeupvals(lua_State* L, StkId level)
{
    UpVal* p;
    while ((p = static_cast<UpVal*>(L->openupval)) != nullptr && p->v >= level) {
        // The value is copied before v is redirected, and the box leaves the open list before the
        // collector's list takes it.
        setobj(&p->value, p->v);
        p->v = &p->value;
        L->openupval = p->next;
        luaC_link(L, p, LUA_TUPVAL);
    }
}

Proto* luaF_newproto(lua_State* L)
{
    Proto* f = static_cast<Proto*>(luaM_realloc(L, nullptr, 0, sizeof(Proto)));
    luaC_link(L, f, LUA_TPROTO);
    // Null arrays with zero counts keep luaF_freeproto correct for a prototype that is only partly
    // filled.
    f->k = nullptr;
    f->sizek = 0;
    f->p = nullptr;
    f->sizep = 0;
    f->code = nullptr;
    f->sizecode = 0;
    f->sizelineinfo = 0;
    f->sizeupvalues = 0;
    f->nups = 0;
    f->upvalues = nullptr;
    f->numparams = 0;
    f->is_vararg = 0;
    f->maxstacksize = 0;
    f->lineinfo = nullptr;
    f->sizelocvars = 0;
    f->locvars = nullptr;
    f->lineDefined = 0;
    f->source = nullptr;
    f->gclist = nullptr;
    return f;
}

void luaF_freeproto(lua_State* L, Proto* f)
{
    luaM_freearray(L, f->code, f->sizecode);
    // This frees the array of pointers, not the nested prototypes, which are collector objects
    // themselves.
    luaM_freearray(L, f->p, f->sizep);
    luaM_freearray(L, f->k, f->sizek);
    luaM_freearray(L, f->lineinfo, f->sizelineinfo);
    luaM_freearray(L, f->locvars, f->sizelocvars);
    luaM_freearray(L, f->upvalues, f->sizeupvalues);
    luaM_free(L, f, sizeof(Proto));
}

void luaF_freeclosure(lua_State* L, Closure* c)
{
    size_t size = c->isC ? sizeCclosure(c->nupvalues) : sizeLclosure(c->nupvalues);
    luaM_free(L, c, size);
}

const char* luaF_getlocalname(const Proto* f, int local_number, int pc)
{
    // Entries are ordered by startpc and active up to, not including, endpc. For a [0,9), b [2,5)
    // and c [5,9), the second local at pc 6 is c.
    for (int i = 0; i < f->sizelocvars && f->locvars[i].startpc <= pc; i++) {
        if (pc < f->locvars[i].endpc) {
            local_number--;
            if (local_number == 0)
                return f->locvars[i].varname ? f->locvars[i].varname->str() : nullptr;
        }
    }
    return nullptr;
}
