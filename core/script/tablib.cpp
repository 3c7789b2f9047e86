// The table library: array sizes by the "n" rule, concatenation, traversal,
// insertion, removal and sorting.

#include <cstring>

#include "core/script/api.h"
#include "core/script/auxlib.h"
#include "core/script/calls.h"
#include "core/script/collector.h"
#include "core/script/lualib.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"
#include "core/script/vm.h"

namespace {

int tconcat(lua_State* L)
{
    size_t lsep;
    const char* sep = luaL_optlstring(L, 2, "", &lsep);
    luaL_checktype(L, 1, LUA_TTABLE);
    long long i = luaL_optint(L, 3, 1);
    long long last = luaL_optint(L, 4, 0);
    if (last == 0) last = luaL_getn(L, 1);
    // A collection runs finalizers, which may change the table: it comes
    // before the pieces are measured, not between measuring and writing.
    luaC_checkGC(L);
    Table* t = hvalue(luaA_index(L, 1));
    // The result is written straight into its string, sized by a first pass
    // that also checks every piece: once the string exists nothing may fail
    // before it is linked for the collector. Numbers are written as their
    // text without becoming strings.
    size_t length = 0;
    for (long long k = i; k <= last; ++k) {
        const TObject* piece = luaH_getnum(t, static_cast<int>(k));
        luaL_argcheck(L, ttisstring(piece) || ttisnumber(piece), 1, "table contains non-strings");
        length += luaV_unitcount(piece) + (k != last ? lsep : 0);
    }
    LString* joined = luaS_newblank(L, length);
    char* out = joined->data();
    for (; i <= last; ++i) {
        out += luaV_putunits(luaH_getnum(t, static_cast<int>(i)), out, false);
        if (i != last) {
            luaS_copybytes(out, sep, lsep);
            out += lsep;
        }
    }
    TObject result;
    setsvalue(&result, luaS_endblank(L, joined));
    luaA_pushobject(L, &result);
    return 1;
}

int foreach(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_pushnil(L);
    while (lua_next(L, 1)) {
        lua_pushvalue(L, 2);
        lua_pushvalue(L, -3);
        lua_pushvalue(L, -3);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 2);  // the result and the value; the key stays for `next'
    }
    return 0;
}

int foreachi(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    int n = luaL_getn(L, 1);
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, 2);
        lua_pushnumber(L, i);
        lua_rawgeti(L, 1, i);
        lua_call(L, 2, 1);
        if (!lua_isnil(L, -1)) return 1;
        lua_pop(L, 1);
    }
    return 0;
}

int getn(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushnumber(L, luaL_getn(L, 1));
    return 1;
}

int setn(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_setn(L, 1, luaL_checkint(L, 2));
    return 0;
}

int tinsert(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int v = lua_gettop(L);
    long long n = static_cast<long long>(luaL_getn(L, 1)) + 1;
    long long pos = n;
    if (v != 2) {
        pos = luaL_checkint(L, 2);
        if (pos > n) n = pos;
        v = 3;
    }
    luaL_setn(L, 1, static_cast<int>(n));
    while (--n >= pos) {
        lua_rawgeti(L, 1, static_cast<int>(n));
        lua_rawseti(L, 1, static_cast<int>(n + 1));
    }
    lua_pushvalue(L, v);
    lua_rawseti(L, 1, static_cast<int>(pos));
    return 0;
}

int tremove(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = luaL_getn(L, 1);
    int pos = luaL_optint(L, 2, n);
    if (n <= 0) return 0;
    luaL_setn(L, 1, n - 1);
    lua_rawgeti(L, 1, pos);
    for (; pos < n; ++pos) {
        lua_rawgeti(L, 1, pos + 1);
        lua_rawseti(L, 1, pos);
    }
    lua_pushnil(L);
    lua_rawseti(L, 1, n);
    return 1;
}

// Quicksort over t[lo..hi] with raw accesses; the comparison is argument 2
// when given, else the language's less-than. The values in play sit on the
// stack above the two arguments, so a comparison that collects keeps them
// alive. They are moved by hand rather than through the C interface, whose
// index decoding and checks per push, read and pop cost a sort more than
// its comparisons did; the sequence of reads, writes and calls is the same.
class Sorter {
public:
    explicit Sorter(lua_State* L)
        : L(L)
        , t(hvalue(L->base))
    {
    }

    void Sort(int lo, int hi);

private:
    void Push(int i)
    {
        setobj(L->top, luaH_getnum(t, i));
        L->top++;
    }

    // t[i] takes the top value and t[j] the one below it; both leave.
    void Set2(int i, int j)
    {
        setobj(luaH_setnum(L, t, i), L->top - 1);
        setobj(luaH_setnum(L, t, j), L->top - 2);
        L->top -= 2;
    }

    void Pop(int n) { L->top -= n; }

    // a and b count down from the top (-1 is the top value).
    bool Less(int a, int b)
    {
        const TObject* order = L->base + 1;
        if (ttisnil(order)) return luaV_lessthan(L, L->top + a, L->top + b);
        StkId func = L->top;
        setobj(func, order);
        setobj(func + 1, func + a);
        setobj(func + 2, func + b);
        L->top = func + 3;
        luaD_call(L, func, 1);  // may move the stack: func is stale after it
        return !l_isfalse(--L->top);
    }

    lua_State* L;
    Table* t;  // argument 1, held by the stack for the whole sort
};

void Sorter::Sort(int lo, int hi)
{
    while (lo < hi) {
        Push(lo);
        Push(hi);
        if (Less(-1, -2)) Set2(lo, hi);
        else Pop(2);
        if (hi - lo == 1) break;
        int i = lo + (hi - lo) / 2;
        Push(i);
        Push(lo);
        if (Less(-2, -1)) {
            Set2(i, lo);
        } else {
            Pop(1);
            Push(hi);
            if (Less(-1, -2)) Set2(i, hi);
            else Pop(2);
        }
        if (hi - lo == 2) break;
        Push(i);  // the pivot
        setobj(L->top, L->top - 1);
        L->top++;
        Push(hi - 1);
        Set2(i, hi - 1);
        // t[lo] <= pivot == t[hi - 1] <= t[hi]: partition lo + 1 .. hi - 2.
        i = lo;
        int j = hi - 1;
        for (;;) {
            while (Push(++i), Less(-1, -2)) {
                if (i > hi) luaL_error(L, "invalid order function for sorting");
                Pop(1);
            }
            while (Push(--j), Less(-3, -1)) {
                if (j < lo) luaL_error(L, "invalid order function for sorting");
                Pop(1);
            }
            if (j < i) {
                Pop(3);
                break;
            }
            Set2(i, j);
        }
        Push(hi - 1);
        Push(i);
        Set2(hi - 1, i);
        // Recurse into the smaller part, loop on the larger.
        if (i - lo < hi - i) {
            j = lo;
            i = i - 1;
            lo = i + 2;
        } else {
            j = i + 1;
            i = hi;
            hi = j - 2;
        }
        Sort(j, i);
    }
}

int sort(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    int n = luaL_getn(L, 1);
    luaL_checkstack(L, 40, "");
    if (!lua_isnoneornil(L, 2)) luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    Sorter(L).Sort(1, n);
    return 0;
}

const luaL_reg kTableFunctions[] = {
    {"concat", tconcat},
    {"foreach", foreach},
    {"foreachi", foreachi},
    {"getn", getn},
    {"setn", setn},
    {"sort", sort},
    {"insert", tinsert},
    {"remove", tremove},
    {nullptr, nullptr},
};

} // namespace

int luaopen_table(lua_State* L)
{
    luaL_openlib(L, "table", kTableFunctions, 0);
    return 1;
}
