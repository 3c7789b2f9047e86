// The interpreter's C interface and its index-to-slot rules.
#include "core/script/api.h"

#include <cstring>

#include "core/script/calls.h"
#include "core/script/collector.h"
#include "core/script/debug.h"
#include "core/script/function.h"
#include "core/script/memory.h"
#include "core/script/metamethods.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"
#include "core/script/vm.h"

namespace {

// Growth on push: C code may push beyond its guaranteed slots.
inline void api_incr_top(lua_State* L)
{
    if (L->top >= L->ci->top && L->top + 1 >= L->stack_last)
        luaD_growstack(L, 1);
    L->top++;
}

TObject* negindex(lua_State* L, int idx)
{
    if (idx > LUA_REGISTRYINDEX)
        return L->top + idx;
    switch (idx) {
    case LUA_REGISTRYINDEX:
        return registry(L);
    case LUA_GLOBALSINDEX:
        return gt(L);
    default:
        if (idx < LUA_REGISTRYKEYBASE) {
            // The slot may be written, with nil too.
            Table* h = hvalue(registry(L));
            luaH_dropborder(h, LUA_REGISTRYKEYBASE - idx);
            return const_cast<TObject*>(luaH_getnum(h, LUA_REGISTRYKEYBASE - idx));
        }
        {
            const TObject* func = L->base - 1;
            if (!ttisfunction(func) || !clvalue(func)->isC)
                return nullptr;
            CClosure* c = static_cast<CClosure*>(clvalue(func));
            idx = LUA_GLOBALSINDEX - idx;
            return idx <= c->nupvalues ? &c->upvalue()[idx - 1] : nullptr;
        }
    }
}

int pushedudata(lua_State* L, Udata* u)
{
    setuvalue(L->top, u);
    api_incr_top(L);
    return 1;
}

} // namespace

TObject* luaA_index(lua_State* L, int idx)
{
    if (idx > 0)
        return L->base + idx - 1;
    return negindex(L, idx);
}

TObject* luaA_indexAcceptable(lua_State* L, int idx)
{
    if (idx > 0) {
        TObject* o = L->base + (idx - 1);
        return o >= L->top ? nullptr : o;
    }
    return negindex(L, idx);
}

void luaA_pushobject(lua_State* L, const TObject* o)
{
    setobj(L->top, o);
    api_incr_top(L);
}

lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf)
{
    lua_CFunction old = G(L)->panic;
    G(L)->panic = panicf ? panicf : old;
    return old;
}

lua_State* lua_newthread(lua_State* L)
{
    luaC_checkGC(L);
    lua_State* L1 = luaE_newthread(L);
    setthvalue(L->top, L1);
    api_incr_top(L);
    return L1;
}

int lua_gettop(lua_State* L)
{
    return int(L->top - L->base);
}

void lua_settop(lua_State* L, int idx)
{
    if (idx >= 0) {
        if (L->base + idx > L->stack_last)
            luaD_checkstack(L, int(L->base + idx - L->top));
        while (L->top < L->base + idx)
            setnilvalue(L->top++);
        L->top = L->base + idx;
    }
    else
        L->top += idx + 1;
}

void lua_remove(lua_State* L, int idx)
{
    StkId p = luaA_index(L, idx);
    while (++p < L->top)
        setobj(p - 1, p);
    L->top--;
}

void lua_insert(lua_State* L, int idx)
{
    StkId p = luaA_index(L, idx);
    for (StkId q = L->top; q > p; q--)
        setobj(q, q - 1);
    setobj(p, L->top);
}

void lua_replace(lua_State* L, int idx)
{
    setobj(luaA_index(L, idx), L->top - 1);
    L->top--;
}

void lua_pushvalue(lua_State* L, int idx)
{
    setobj(L->top, luaA_index(L, idx));
    api_incr_top(L);
}

int lua_checkstack(lua_State* L, int size)
{
    if (size < 0 || (L->top - L->base + size) > LUA_MAXCSTACK)
        return 0;
    luaD_checkstack(L, size);
    if (L->ci->top < L->top + size)
        L->ci->top = L->top + size;
    return 1;
}

void lua_xmove(lua_State* from, lua_State* to, int n)
{
    if (from == to)
        return;
    from->top -= n;
    for (int i = 0; i < n; i++) {
        setobj(to->top, from->top + i);
        api_incr_top(to);
    }
}

int lua_type(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return o == nullptr ? LUA_TNONE : ttype(o);
}

const char* lua_typename(lua_State*, int t)
{
    return luaT_typename(t);
}

int lua_iscfunction(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return o != nullptr && ttisfunction(o) && clvalue(o)->isC;
}

int lua_isnumber(lua_State* L, int idx)
{
    TObject n;
    const TObject* o = luaA_indexAcceptable(L, idx);
    return o != nullptr && luaV_tonumber(o, &n) != nullptr;
}

int lua_isstring(lua_State* L, int idx)
{
    int t = lua_type(L, idx);
    return t == LUA_TSTRING || t == LUA_TNUMBER || t == LUA_TWSTRING;
}

int lua_isuserdata(lua_State* L, int idx)
{
    const TObject* o = luaA_indexAcceptable(L, idx);
    return o != nullptr && (ttisuserdata(o) || ttislightuserdata(o));
}

int lua_rawequal(lua_State* L, int index1, int index2)
{
    StkId o1 = luaA_indexAcceptable(L, index1);
    StkId o2 = luaA_indexAcceptable(L, index2);
    return o1 != nullptr && o2 != nullptr && luaO_rawequalObj(o1, o2);
}

int lua_equal(lua_State* L, int index1, int index2)
{
    StkId o1 = luaA_indexAcceptable(L, index1);
    StkId o2 = luaA_indexAcceptable(L, index2);
    return o1 != nullptr && o2 != nullptr && equalobj(L, o1, o2);
}

int lua_lessthan(lua_State* L, int index1, int index2)
{
    StkId o1 = luaA_indexAcceptable(L, index1);
    StkId o2 = luaA_indexAcceptable(L, index2);
    return o1 != nullptr && o2 != nullptr && luaV_lessthan(L, o1, o2);
}

lua_Number lua_tonumber(lua_State* L, int idx)
{
    TObject n;
    const TObject* o = luaA_indexAcceptable(L, idx);
    if (o != nullptr && (o = luaV_tonumber(o, &n)) != nullptr)
        return nvalue(o);
    return 0;
}

int lua_toboolean(lua_State* L, int idx)
{
    const TObject* o = luaA_indexAcceptable(L, idx);
    return o != nullptr && !l_isfalse(o);
}

const char* lua_tostring(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
        return nullptr;
    if (ttisstring(o))
        return svalue(o);
    if (!luaV_tostring(L, o))
        return nullptr;
    const char* s = svalue(o);
    luaC_checkGC(L);
    return s;
}

const lua_WChar* lua_towstring(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
        return nullptr;
    if (ttiswstring(o))
        return tsvalue(o)->wstr();
    if (!luaV_towstring(L, o))
        return nullptr;
    const lua_WChar* s = tsvalue(o)->wstr();
    luaC_checkGC(L);
    return s;
}

size_t lua_strlen(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
        return 0;
    if (ttisstring(o) || ttiswstring(o))
        return tsvalue(o)->len;
    if (!luaV_tostring(L, o))
        return 0;
    size_t l = tsvalue(o)->len;
    luaC_checkGC(L);
    return l;
}

lua_CFunction lua_tocfunction(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return o == nullptr || !ttisfunction(o) || !clvalue(o)->isC ? nullptr : static_cast<CClosure*>(clvalue(o))->f;
}

void* lua_touserdata(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
        return nullptr;
    if (ttislightuserdata(o))
        return pvalue(o);
    if (!ttisuserdata(o))
        return nullptr;
    Udata* u = uvalue(o);
    if (u->boxed()) {
        void* p;
        std::memcpy(&p, u->block(), sizeof(p));
        return p;
    }
    return u->block();
}

lua_State* lua_tothread(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    return o == nullptr || !ttisthread(o) ? nullptr : thvalue(o);
}

const void* lua_topointer(lua_State* L, int idx)
{
    StkId o = luaA_indexAcceptable(L, idx);
    if (o == nullptr)
        return nullptr;
    switch (ttype(o)) {
    case LUA_TTABLE:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
        return gcvalue(o);
    case LUA_TUSERDATA:
    case LUA_TLIGHTUSERDATA:
        return lua_touserdata(L, idx);
    default:
        return nullptr;
    }
}

void lua_pushnil(lua_State* L)
{
    setnilvalue(L->top);
    api_incr_top(L);
}

void lua_pushnumber(lua_State* L, lua_Number n)
{
    setnvalue(L->top, n);
    api_incr_top(L);
}

void lua_pushlstring(lua_State* L, const char* s, size_t len)
{
    luaC_checkGC(L);
    setsvalue(L->top, luaS_newuninterned(L, s, len));
    api_incr_top(L);
}

void lua_pushstring(lua_State* L, const char* s)
{
    if (s == nullptr)
        lua_pushnil(L);
    else
        lua_pushlstring(L, s, std::strlen(s));
}

void lua_pushlwstring(lua_State* L, const lua_WChar* s, size_t len)
{
    luaC_checkGC(L);
    setsvalue(L->top, luaS_newlwstr(L, s, len));
    api_incr_top(L);
}

void lua_pushwstring(lua_State* L, const lua_WChar* s)
{
    if (s == nullptr) {
        lua_pushnil(L);
        return;
    }
    size_t len = 0;
    while (s[len] != 0)
        len++;
    lua_pushlwstring(L, s, len);
}

const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp)
{
    luaC_checkGC(L);
    return luaO_pushvfstring(L, fmt, argp);
}

const char* lua_pushfstring(lua_State* L, const char* fmt, ...)
{
    luaC_checkGC(L);
    va_list argp;
    va_start(argp, fmt);
    const char* ret = luaO_pushvfstring(L, fmt, argp);
    va_end(argp);
    return ret;
}

void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n)
{
    luaC_checkGC(L);
    CClosure* cl = static_cast<CClosure*>(luaF_newCclosure(L, n));
    cl->f = fn;
    L->top -= n;
    for (int i = 0; i < n; i++)
        setobj(&cl->upvalue()[i], L->top + i);
    setclvalue(L->top, cl);
    api_incr_top(L);
}

void lua_pushboolean(lua_State* L, int b)
{
    setbvalue(L->top, b);
    api_incr_top(L);
}

void lua_pushlightuserdata(lua_State* L, void* p)
{
    setpvalue(L->top, p);
    api_incr_top(L);
}

void lua_pushboxedpointer(lua_State* L, void* p)
{
    luaC_checkGC(L);
    pushedudata(L, luaS_newboxed(L, p));
}

void lua_gettable(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    const TObject* v = luaV_gettable(L, t, L->top - 1);
    setobj(L->top - 1, v);
}

void lua_rawget(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    setobj(L->top - 1, luaH_get(hvalue(t), L->top - 1));
}

void lua_rawgeti(lua_State* L, int idx, int n)
{
    StkId o = luaA_index(L, idx);
    setobj(L->top, luaH_getnum(hvalue(o), n));
    api_incr_top(L);
}

void lua_newtable(lua_State* L)
{
    luaC_checkGC(L);
    sethvalue(L->top, luaH_new(L, 0, 0));
    api_incr_top(L);
}

void* lua_newuserdata(lua_State* L, size_t size)
{
    luaC_checkGC(L);
    Udata* u = luaS_newudata(L, size);
    pushedudata(L, u);
    return u->block();
}

int lua_getmetatable(lua_State* L, int objindex)
{
    const TObject* obj = luaA_indexAcceptable(L, objindex);
    Table* mt = obj ? luaT_metatableof(L, obj) : nullptr;
    if (mt == nullptr)
        return 0;
    sethvalue(L->top, mt);
    api_incr_top(L);
    return 1;
}

void lua_getfenv(lua_State* L, int idx)
{
    StkId o = luaA_index(L, idx);
    if (ttisfunction(o) && !clvalue(o)->isC)
        setobj(L->top, &static_cast<LClosure*>(clvalue(o))->g);
    else
        setobj(L->top, gt(L));
    api_incr_top(L);
}

void lua_gettypetable(lua_State* L, int tag)
{
    if (tag >= 1 && tag < NUM_TYPETABLES)
        setobj(L->top, &G(L)->typetables[tag]);
    else
        setnilvalue(L->top);
    api_incr_top(L);
}

void lua_settable(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    luaV_settable(L, t, L->top - 2, L->top - 1);
    L->top -= 2;
}

void lua_rawset(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    setobj(luaH_set(L, hvalue(t), L->top - 2), L->top - 1);
    L->top -= 2;
}

void lua_rawseti(lua_State* L, int idx, int n)
{
    StkId o = luaA_index(L, idx);
    setobj(luaH_setnum(L, hvalue(o), n), L->top - 1);
    L->top--;
}

int lua_setmetatable(lua_State* L, int objindex)
{
    TObject* obj = luaA_index(L, objindex);
    TObject* mt = L->top - 1;
    Table* h = ttisnil(mt) ? G(L)->defaultmeta : (ttistable(mt) ? hvalue(mt) : nullptr);
    int res = 1;
    if (h == nullptr)
        res = 0;
    else if (ttistable(obj))
        hvalue(obj)->metatable = h;
    else if (ttisuserdata(obj))
        uvalue(obj)->metatable = h;
    else
        res = 0;
    L->top--;
    return res;
}

int lua_setfenv(lua_State* L, int idx)
{
    StkId o = luaA_index(L, idx);
    int res = 0;
    if (ttistable(L->top - 1) && ttisfunction(o) && !clvalue(o)->isC) {
        static_cast<LClosure*>(clvalue(o))->g = *(L->top - 1);
        res = 1;
    }
    L->top--;
    return res;
}

void lua_settypetable(lua_State* L, int tag)
{
    if (tag >= 1 && tag < NUM_TYPETABLES && ttistable(L->top - 1))
        setobj(&G(L)->typetables[tag], L->top - 1);
    L->top--;
}

int lua_getgcthreshold(lua_State* L)
{
    return int(G(L)->GCthreshold >> 10 > size_t(INT32_MAX) ? INT32_MAX : G(L)->GCthreshold >> 10);
}

int lua_getgccount(lua_State* L)
{
    return int(G(L)->nblocks >> 10);
}

void lua_setgcthreshold(lua_State* L, int newthreshold)
{
    if (unsigned(newthreshold) >= 4194304u)
        G(L)->GCthreshold = SIZE_MAX;
    else
        G(L)->GCthreshold = size_t(newthreshold) << 10;
    luaC_checkGC(L);
}

int lua_error(lua_State* L)
{
    luaG_errormsg(L);
}

int lua_next(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    int more = luaH_next(L, hvalue(t), L->top - 1);
    if (more)
        api_incr_top(L);
    else
        L->top--;
    return more;
}

void lua_concat(lua_State* L, int n)
{
    if (n >= 2) {
        luaC_checkGC(L);
        luaV_concat(L, n, int(L->top - L->base) - 1);
        L->top -= n - 1;
    }
    else if (n == 0) {
        setsvalue(L->top, luaS_newlstr(L, "", 0));
        api_incr_top(L);
    }
}

int lua_getn(lua_State* L, int idx)
{
    StkId t = luaA_index(L, idx);
    return ttistable(t) ? luaH_getn(L, hvalue(t)) : 0;
}
