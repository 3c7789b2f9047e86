// The base library (global functions) and the coroutine library.

#include "core/script/api.h"
#include "core/script/auxlib.h"
#include "core/script/calls.h"
#include "core/script/collector.h"
#include "core/script/lualib.h"
#include "core/script/memory.h"
#include "core/script/metamethods.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"
#include "core/script/vm.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Pushes the message on top with the position of the given level before it,
// replacing the message. Wide messages get a widened position, since narrow
// and wide strings never concatenate.
void PrependWhere(lua_State* L, int level)
{
    // luaL_where pushes an empty string when the level has no known line, so there are two strings
    // to join in either case: the message at -2 and the position at -1.
    luaL_where(L, level);
    if (lua_type(L, -2) == LUA_TWSTRING) {
        size_t len = lua_strlen(L, -1);
        const char* where = lua_tostring(L, -1);
        // Each byte of the position becomes one 16-bit unit. The units are copied out before the
        // pop, because a popped string is no longer kept alive by the stack.
        std::u16string units(where, where + len);
        lua_pop(L, 1);
        lua_pushlwstring(L, reinterpret_cast<const lua_WChar*>(units.data()), units.size());
    }
    // Swapping puts the position below the message, so the concatenation reads position first and
    // consumes both.
    lua_insert(L, -2);
    lua_concat(L, 2);
}

// The "%p" form of a collectable or light value: "table: 0x...".
void PushAddress(lua_State* L, int idx)
{
    // The type name is cut at 40 characters, which with the colon and blank leaves 21 for the
    // printed pointer and one for the terminator.
    char buff[64];
    std::snprintf(buff, sizeof buff, "%.40s: %p", lua_typename(L, lua_type(L, idx)), lua_topointer(L, idx));
    lua_pushstring(L, buff);
}

int luaB_error(lua_State* L)
{
    // The level is read before settop drops it; the cut then leaves the message on top, where
    // PrependWhere and lua_error look for it. Level 1, the default, blames the function that
    // called error, and a level of zero or below raises the message without a position.
    int level = luaL_optint(L, 2, 1);
    lua_settop(L, 1);
    if (lua_isstring(L, 1) && level > 0) PrependWhere(L, level);
    return lua_error(L);
}

int luaB_getmetatable(lua_State* L)
{
    luaL_checkany(L, 1);
    if (!lua_getmetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    // The count of 1 fits both outcomes: when the field exists it has replaced the metatable on
    // top, and when it does not the lookup has pushed nothing and the metatable itself is
    // returned.
    luaL_getmetafield(L, 1, "__metatable");
    return 1;
}

int luaB_setmetatable(lua_State* L)
{
    // A missing second argument has the type none, not nil, so removing a metatable takes an
    // explicit nil.
    int t = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, t == LUA_TNIL || t == LUA_TTABLE, 2, "nil or table expected");
    if (luaL_getmetafield(L, 1, "__metatable")) luaL_error(L, "cannot change a protected metatable");
    // Dropping extra arguments puts the new metatable on top, where lua_setmetatable pops it. The
    // table is then the top value and becomes the result.
    lua_settop(L, 2);
    lua_setmetatable(L, 1);
    return 1;
}

// Pushes the function named by argument 1: a function, or a stack level.
void GetFunction(lua_State* L)
{
    if (lua_isfunction(L, 1)) {
        lua_pushvalue(L, 1);
        return;
    }
    // Level 0 is the running C function itself, and level 1, the default, is its caller. A level
    // lost to a tail call exists but has no function, so it passes lua_getstack and is caught by
    // the nil test below.
    int level = luaL_optint(L, 1, 1);
    luaL_argcheck(L, level >= 0, 1, "level must be non-negative");
    lua_Debug ar;
    if (lua_getstack(L, level, &ar) == 0) luaL_argerror(L, 1, "invalid level");
    lua_getinfo(L, "f", &ar);
    if (lua_isnil(L, -1)) luaL_error(L, "no function environment for tail call at level %d", level);
}

// Pushes the environment's "__fenv" field; true when it is present.
bool PushProtectedEnv(lua_State* L)
{
    // The field's value stays on the stack above the environment even when it is nil, so callers
    // must count it when they pop.
    lua_pushliteral(L, "__fenv");
    lua_rawget(L, -2);
    return !lua_isnil(L, -1);
}

int luaB_getfenv(lua_State* L)
{
    GetFunction(L);
    lua_getfenv(L, -1);
    // A present field is returned in place of the real environment, which hides that environment
    // from scripts. Otherwise the nil is popped and the environment is the top value.
    if (PushProtectedEnv(L)) return 1;
    lua_pop(L, 1);
    return 1;
}

int luaB_setfenv(lua_State* L)
{
    luaL_checktype(L, 2, LUA_TTABLE);
    GetFunction(L);
    lua_getfenv(L, -1);
    if (PushProtectedEnv(L)) luaL_error(L, "`setfenv' cannot change a protected environment");
    // Removes the nil field and the old environment, leaving the function on top; after the next
    // push it lies at -2 and the new environment at -1.
    lua_pop(L, 2);
    lua_pushvalue(L, 2);
    // Level 0 replaces the global table of the running thread instead of one function's
    // environment. Because GetFunction has already run, this case has also passed the protection
    // check.
    if (lua_isnumber(L, 1) && lua_tonumber(L, 1) == 0) {
        lua_replace(L, LUA_GLOBALSINDEX);
    } else if (lua_iscfunction(L, -2) || lua_setfenv(L, -2) == 0) {
        luaL_error(L, "`setfenv' cannot change environment of given function");
    }
    return 0;
}

int luaB_rawequal(lua_State* L)
{
    luaL_checkany(L, 1);
    luaL_checkany(L, 2);
    lua_pushboolean(L, lua_rawequal(L, 1, 2));
    return 1;
}

int luaB_rawget(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    // Extra arguments must go first, since lua_rawget takes its key from the top of the stack.
    lua_settop(L, 2);
    lua_rawget(L, 1);
    return 1;
}

int luaB_rawset(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 1;
}

int luaB_gcinfo(lua_State* L)
{
    lua_pushnumber(L, lua_getgccount(L));
    lua_pushnumber(L, lua_getgcthreshold(L));
    return 2;
}

int luaB_collectgarbage(lua_State* L)
{
    // Without an argument the threshold becomes 0, below the count in use, which makes the
    // interpreter collect at once.
    lua_setgcthreshold(L, luaL_optint(L, 1, 0));
    return 0;
}

int luaB_type(lua_State* L)
{
    luaL_checkany(L, 1);
    lua_pushstring(L, lua_typename(L, lua_type(L, 1)));
    return 1;
}

int luaB_next(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    // A missing key becomes nil, which starts the traversal, and extra arguments go so that the
    // key is on top. lua_next replaces the key with the next pair, or pushes nothing at the end,
    // hence the explicit nil.
    lua_settop(L, 2);
    if (lua_next(L, 1)) return 2;
    lua_pushnil(L);
    return 1;
}

int luaB_pairs(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    // The iterator is looked up by name on each call, so a script that replaces the global next
    // also changes what pairs returns. The nil after the table is the starting key.
    lua_pushliteral(L, "next");
    lua_rawget(L, LUA_GLOBALSINDEX);
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

int luaB_ipairs(lua_State* L)
{
    // One function serves as both the starter and the iterator. A missing index reads as 0, so
    // lua_isnone is what separates ipairs(t) from the first loop step ipairs(t, 0).
    lua_Number i = lua_tonumber(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    if (i == 0 && lua_isnone(L, 2)) {
        lua_pushliteral(L, "ipairs");
        lua_rawget(L, LUA_GLOBALSINDEX);
        lua_pushvalue(L, 1);
        lua_pushnumber(L, 0);
        return 3;
    }
    // From index 0 this pushes 1 and t[1]. At the first nil element no results are returned, so
    // the loop variable becomes nil and the loop ends.
    int next = luaL_checkint(L, 2) + 1;
    lua_pushnumber(L, next);
    lua_rawgeti(L, 1, next);
    return lua_isnil(L, -1) ? 0 : 2;
}

int LoadResult(lua_State* L, int status)
{
    // On success the chunk is on top and is the only result. On failure the message is there, and
    // nil is slid beneath it to give the pair nil, message.
    if (status == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int luaB_loadstring(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    // The source text itself serves as the chunk name when none is given.
    const char* chunkname = luaL_optstring(L, 2, s);
    return LoadResult(L, luaL_loadbuffer(L, s, l, chunkname));
}

int luaB_loadfile(lua_State* L)
{
    return LoadResult(L, luaL_loadfile(L, luaL_checkstring(L, 1)));
}

int luaB_dofile(lua_State* L)
{
    const char* fname = luaL_checkstring(L, 1);
    // Taken before loading so that the arguments are not counted as results: with one argument and
    // three values from the chunk, the top is 4 and 3 is returned.
    int n = lua_gettop(L);
    if (luaL_loadfile(L, fname) != 0) lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - n;
}

int luaB_assert(lua_State* L)
{
    luaL_checkany(L, 1);
    // The message is passed through "%s" so that percent signs in it are not read as formats. It
    // is examined only on failure, so a second argument of the wrong type goes unnoticed while the
    // condition holds.
    if (!lua_toboolean(L, 1)) return luaL_error(L, "%s", luaL_optstring(L, 2, "assertion failed!"));
    lua_settop(L, 1);
    return 1;
}

int luaB_unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    // The size may come from the field n or from luaL_setn, so nil elements inside it are returned
    // as well. Stack space for all of them is reserved before the loop pushes any.
    int n = luaL_getn(L, 1);
    luaL_checkstack(L, n, "table too big to unpack");
    for (int i = 1; i <= n; ++i) lua_rawgeti(L, 1, i);
    return n;
}

int luaB_pcall(lua_State* L)
{
    luaL_checkany(L, 1);
    // The function occupies one slot, so the arguments number one less than the top. The call
    // consumes them all, and what remains is the results or a single error value; the status goes
    // below it.
    int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

int luaB_xpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    // Only the function and handler are kept, so the function is called without arguments. The
    // handler at index 1 stays there during the call, and its slot is then reused for the status,
    // ahead of the results.
    lua_settop(L, 2);
    lua_insert(L, 1);  // the handler goes below the function
    int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

// Writes wide text as UTF-8: the standard output is a byte stream here, and
// mixing byte and wide-character output on one stream is not allowed.
void WriteWide(const lua_WChar* s, size_t n)
{
    std::string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        unsigned c = s[i];
        // A high and a low surrogate join into one code point, and the increment skips the low
        // one: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate falls
        // through to the three-byte form.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For example 0xE9 becomes C3 A9: the upper bits give 3 and the lower six give 0x29.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
}

int luaB_print(lua_State* L)
{
    // Counted before the two converters are pushed, which fixes their slots at n + 1 and n + 2 for
    // the whole loop. They are read from the globals, so replacements made by scripts take effect.
    int n = lua_gettop(L);
    lua_getglobal(L, "towstring");
    lua_getglobal(L, "tostring");
    int towstring = n + 1;
    int tostring = n + 2;
    for (int i = 1; i <= n; ++i) {
        bool wide = lua_type(L, i) == LUA_TWSTRING;
        lua_pushvalue(L, wide ? towstring : tostring);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        // Text is written as each argument is converted. If a later conversion fails, the earlier
        // arguments are already out, without the final line end.
        if (i > 1) std::fputc('\t', stdout);
        if (wide) {
            const lua_WChar* s = lua_towstring(L, -1);
            if (!s) return luaL_error(L, "`tostring' must return a string to `print'");
            WriteWide(s, lua_strlen(L, -1));
        } else {
            const char* s = lua_tostring(L, -1);
            if (!s) return luaL_error(L, "`tostring' must return a string to `print'");
            std::fwrite(s, 1, lua_strlen(L, -1), stdout);
        }
        lua_pop(L, 1);
    }
    std::fputc('\n', stdout);
    return 0;
}

// The event name "__tostring" is the closure's upvalue: scripts call
// tostring in the loops that build their texts, and making the name on
// every call cost more than converting the value. For the same reason the
// event is looked up in the metatable directly: numbers and strings have
// their type's table, so nearly every call asks and finds nothing, and the
// interface's push, raw read and pops cost more than the answer. The
// argument, the upvalue and the answer are reached in place rather than
// through the interface's index and push calls.
int luaB_tostring(lua_State* L)
{
    TObject* o = L->base;
    if (o >= L->top)
        luaL_argerror(L, 1, "value expected");
    if (Table* mt = luaT_metatableof(L, o)) {
        // The running closure lies in the slot just below base. This relies on luaopen_base having
        // registered the function with the name as its first upvalue.
        const TObject* event = &static_cast<CClosure*>(clvalue(L->base - 1))->upvalue()[0];
        const TObject* tm = luaH_getstr(mt, tsvalue(event));
        if (!ttisnil(tm)) {
            luaA_pushobject(L, tm);
            lua_pushvalue(L, 1);
            lua_call(L, 1, 1);
            return 1;
        }
    }
    switch (ttype(o)) {
    case LUA_TNUMBER:
        luaV_tostring(L, o);  // converts the argument in place: no second string
        setobj(L->top, o);
        incr_top(L);
        luaC_checkGC(L);  // may move the stack: o is stale after it
        break;
    case LUA_TSTRING:
        setobj(L->top, o);
        incr_top(L);
        break;
    case LUA_TWSTRING: {
        // Only the low byte of each unit is kept, so 0x0141 becomes 0x41. Units made by
        // PushWidened return to their original bytes: 0xE9 widens to 0xFFE9 and narrows to 0xE9.
        size_t n = lua_strlen(L, 1);
        const lua_WChar* w = lua_towstring(L, 1);
        LuaBytes narrow(n, '\0', TStateAllocator<char>(L));
        for (size_t i = 0; i < n; ++i) narrow[i] = static_cast<char>(w[i] & 0xFF);
        lua_pushlstring(L, narrow.data(), n);
        break;
    }
    case LUA_TBOOLEAN:
        lua_pushstring(L, lua_toboolean(L, 1) ? "true" : "false");
        break;
    case LUA_TNIL:
        lua_pushliteral(L, "nil");
        break;
    case LUA_TLIGHTUSERDATA: {
        char buff[64];
        std::snprintf(buff, sizeof buff, "userdata: %p", lua_topointer(L, 1));
        lua_pushstring(L, buff);
        break;
    }
    default:
        PushAddress(L, 1);
        break;
    }
    return 1;
}

// Bytes widened one to one, each sign-extended: bytes 128-255 become the
// units 0xFF80-0xFFFF, as the original conversion did.
void PushWidened(lua_State* L, const char* s, size_t n)
{
    luaL_Buffer b;
    luaL_wbuffinit(L, &b);
    for (size_t i = 0; i < n; ++i) {
        lua_WChar unit = static_cast<lua_WChar>(static_cast<int16_t>(static_cast<signed char>(s[i])));
        luaL_addwlstring(&b, &unit, 1);
    }
    // luaL_pushresult pushes a narrow empty string for an empty buffer, so empty input needs its
    // own wide push.
    if (n > 0) {
        luaL_pushresult(&b);
        return;
    }
    const lua_WChar empty = 0;
    lua_pushlwstring(L, &empty, 0);
}

int luaB_towstring(lua_State* L)
{
    luaL_checkany(L, 1);
    switch (lua_type(L, 1)) {
    case LUA_TNIL:
        lua_pushliteral(L, "nil");
        return 1;
    case LUA_TBOOLEAN:
    case LUA_TLIGHTUSERDATA:
        return luaL_argerror(L, 1, "value expected");
    case LUA_TNUMBER:
        // The conversion works on a copy because lua_towstring changes a number in its slot, and
        // the argument should stay a number.
        lua_pushvalue(L, 1);
        lua_towstring(L, -1);
        return 1;
    case LUA_TSTRING: {
        size_t n;
        const char* s = lua_tostring(L, 1);
        n = lua_strlen(L, 1);
        PushWidened(L, s, n);
        return 1;
    }
    case LUA_TWSTRING:
        lua_pushvalue(L, 1);
        return 1;
    default: {
        PushAddress(L, 1);
        std::string text(lua_tostring(L, -1));
        lua_pop(L, 1);
        PushWidened(L, text.data(), text.size());
        return 1;
    }
    }
}

// The C run time's strtoul on a 32-bit unsigned long: optional white space
// and sign, digits of the base ("0x" allowed in base 16), saturating at
// 4294967295 on overflow, a minus sign negating modulo 2^32. Returns false
// when no digit was read.
bool ParseUnsigned32(const char* s, int base, unsigned long long* out, const char** end)
{
    while (std::isspace(static_cast<unsigned char>(*s))) ++s;
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    // The prefix is skipped only when a hexadecimal digit follows. In "0xg" the parse therefore
    // yields 0 and stops at the x, which luaB_tonumber then rejects as trailing text.
    if (base == 16 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && std::isxdigit(static_cast<unsigned char>(s[2]))) {
        s += 2;
    }
    unsigned long long value = 0;
    bool overflow = false;
    const char* start = s;
    for (;; ++s) {
        int c = static_cast<unsigned char>(*s);
        // Letters count from 10 for a to 35 for z, in either case. Anything else gets 99, which is
        // above the largest base and ends the number.
        int digit = std::isdigit(c) ? c - '0' : std::isalpha(c) ? std::tolower(c) - 'a' + 10 : 99;
        if (digit >= base) break;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Clamping at every step keeps the next multiplication, by 36 at most, well inside 64
        // bits. The flag tells a clamped value from a genuine 4294967295.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    if (s == start) return false;
    // Overflow wins over the sign, so "-4294967296" gives 4294967295. Otherwise "-1" gives
    // 4294967295, and the mask brings "-0" back to 0.
    if (overflow) value = 0xFFFFFFFFull;
    else if (negative) value = (0x100000000ull - value) & 0xFFFFFFFFull;
    *out = value;
    *end = s;
    return true;
}

int luaB_tonumber(lua_State* L)
{
    int base = luaL_optint(L, 2, 10);
    // Base 10 uses the interpreter's own conversion, fractions included; the other bases read
    // unsigned 32-bit integers only.
    if (base == 10) {
        luaL_checkany(L, 1);
        if (lua_isnumber(L, 1)) {
            lua_pushnumber(L, lua_tonumber(L, 1));
            return 1;
        }
        lua_pushnil(L);
        return 1;
    }
    luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
    std::string text;
    if (lua_type(L, 1) == LUA_TWSTRING) {
        size_t n = lua_strlen(L, 1);
        if (n > 99) {
            lua_pushnil(L);
            return 1;
        }
        const lua_WChar* w = lua_towstring(L, 1);
        for (size_t i = 0; i < n; ++i) text += static_cast<char>(w[i] & 0xFF);
    } else {
        text = luaL_checkstring(L, 1);
    }
    unsigned long long n;
    const char* end;
    if (ParseUnsigned32(text.c_str(), base, &n, &end)) {
        while (std::isspace(static_cast<unsigned char>(*end))) ++end;
        // The whole text must be used up apart from trailing white space: "ff " in base 16 gives
        // 255, while "12z" in base 8 gives nil.
        if (*end == '\0') {
            lua_pushnumber(L, static_cast<lua_Number>(n));
            return 1;
        }
    }
    lua_pushnil(L);
    return 1;
}

int luaB_require(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    lua_settop(L, 1);
    lua_getglobal(L, "_LOADED");
    if (!lua_istable(L, 2)) return luaL_error(L, "`_LOADED' is not a table");
    lua_getglobal(L, "LUA_PATH");
    const char* path = lua_type(L, 3) == LUA_TSTRING ? lua_tostring(L, 3) : "?;?.lua";
    // The default path is pushed into slot 3 in place of the unusable value, so that the layout
    // stays name, _LOADED, path and the pointer refers to a string held by the stack.
    if (lua_type(L, 3) != LUA_TSTRING) {
        lua_pop(L, 1);
        lua_pushstring(L, path);
        path = lua_tostring(L, 3);
    }
    lua_pushvalue(L, 1);
    lua_rawget(L, 2);
    if (lua_toboolean(L, -1)) return 1;
    lua_pop(L, 1);

    // Starting from the file error lets the loop run, and also yields the "could not load" message
    // when the path has no usable component. Any other status ends the search, so a file with a
    // syntax error is reported rather than passed over.
    int status = LUA_ERRFILE;
    for (const char* p = path; status == LUA_ERRFILE && *p;) {
        const char* sep = std::strchr(p, ';');
        size_t len = sep ? static_cast<size_t>(sep - p) : std::strlen(p);
        std::string component(p, len);
        // Steps over the component and its separator. With the name net, "?;?.lua" tries "net" and
        // then "net.lua".
        p += len + (sep ? 1 : 0);
        if (component.empty()) continue;
        std::string file;
        int marks = 0;
        for (char c : component) {
            if (c == '?') {
                file += name;
                ++marks;
            } else {
                file += c;
            }
        }
        luaL_checkstack(L, marks, "too many marks in a path component");
        status = luaL_loadfile(L, file.c_str());
        // Drops the message of the failed attempt so that the stack is the same for the next
        // component.
        if (status == LUA_ERRFILE) lua_pop(L, 1);
    }
    if (status == LUA_ERRFILE) return luaL_error(L, "could not load package `%s' from path `%s'", name, path);
    if (status != 0) return luaL_error(L, "error loading package `%s' (%s)", name, lua_tostring(L, -1));

    // The previous name is kept on the stack under the chunk, which lets nested calls of require
    // each restore the name they found. After the call it is swapped above the result and popped
    // back into the global.
    lua_getglobal(L, "_REQUIREDNAME");
    lua_insert(L, -2);  // saved name below the chunk
    lua_pushvalue(L, 1);
    lua_setglobal(L, "_REQUIREDNAME");
    lua_call(L, 0, 1);
    lua_insert(L, -2);
    lua_setglobal(L, "_REQUIREDNAME");
    // A package that returns nothing is recorded as true, so it is not run again. A result of
    // false is stored as it is and fails the earlier test, so the next require loads the package
    // anew.
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_pushboolean(L, 1);
    }
    lua_pushvalue(L, 1);
    lua_pushvalue(L, -2);
    lua_rawset(L, 2);
    return 1;
}

int luaB_newproxy(lua_State* L)
{
    lua_settop(L, 1);
    lua_newuserdata(L, 0);
    // No argument, nil or false gives a bare userdata without a metatable.
    if (lua_toboolean(L, 1) == 0) return 1;
    if (lua_isboolean(L, 1)) {
        // The new metatable is entered as a key in the weak table held as upvalue 1. The copy is
        // used up by the raw set, leaving the original on top for lua_setmetatable.
        lua_newtable(L);
        lua_pushvalue(L, -1);
        lua_pushboolean(L, 1);
        lua_rawset(L, lua_upvalueindex(1));  // a valid proxy metatable from now on
    } else {
        bool valid = false;
        // An existing proxy shares its metatable with the new one, but only if that metatable is
        // recorded in the weak table, which keeps other userdata out. The lookup consumes the
        // metatable, so it is fetched again below.
        if (lua_type(L, 1) == LUA_TUSERDATA && lua_getmetatable(L, 1)) {
            lua_rawget(L, lua_upvalueindex(1));
            valid = lua_toboolean(L, -1);
            lua_pop(L, 1);
        }
        luaL_argcheck(L, valid, 1, "boolean or proxy expected");
        lua_getmetatable(L, 1);
    }
    lua_setmetatable(L, 2);
    return 1;
}

// tostring and newproxy are absent because they need upvalues, and luaopen_base registers them
// separately. The null entry ends the loop in luaL_openlib.
const luaL_reg kBaseFunctions[] = {
    {"error", luaB_error},
    {"getmetatable", luaB_getmetatable},
    {"setmetatable", luaB_setmetatable},
    {"getfenv", luaB_getfenv},
    {"setfenv", luaB_setfenv},
    {"next", luaB_next},
    {"ipairs", luaB_ipairs},
    {"pairs", luaB_pairs},
    {"print", luaB_print},
    {"tonumber", luaB_tonumber},
    {"towstring", luaB_towstring},
    {"type", luaB_type},
    {"assert", luaB_assert},
    {"unpack", luaB_unpack},
    {"rawequal", luaB_rawequal},
    {"rawget", luaB_rawget},
    {"rawset", luaB_rawset},
    {"pcall", luaB_pcall},
    {"xpcall", luaB_xpcall},
    {"collectgarbage", luaB_collectgarbage},
    {"gcinfo", luaB_gcinfo},
    {"loadfile", luaB_loadfile},
    {"dofile", luaB_dofile},
    {"loadstring", luaB_loadstring},
    {"require", luaB_require},
    {nullptr, nullptr},
};

// ---------------------------------------------------------------------------
// Coroutines

int AuxResume(lua_State* L, lua_State* co, int narg)
{
    // Expects the arguments on top of L. Returns the number of results moved to L, or -1 with the
    // error value on top of L. Each stack is grown before values move onto it.
    if (!lua_checkstack(co, narg)) luaL_error(L, "too many arguments to resume");
    lua_xmove(L, co, narg);
    int status = lua_resume(co, narg);
    if (status == 0) {
        int nres = lua_gettop(co);
        if (!lua_checkstack(L, nres)) luaL_error(L, "too many results to resume");
        lua_xmove(co, L, nres);
        return nres;
    }
    lua_xmove(co, L, 1);
    return -1;
}

int luaB_coresume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    int r = AuxResume(L, co, lua_gettop(L) - 1);
    if (r < 0) {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2;
    }
    lua_pushboolean(L, 1);
    // The true goes below the results: with two of them it is inserted at -3, and three values are
    // returned.
    lua_insert(L, -(r + 1));
    return r + 1;
}

int AuxWrap(lua_State* L)
{
    lua_State* co = lua_tothread(L, lua_upvalueindex(1));
    int r = AuxResume(L, co, lua_gettop(L));
    if (r < 0) {
        // Unlike luaB_coresume, a wrapped coroutine raises its error again in the caller, with the
        // caller's position added when the error is a string.
        if (lua_isstring(L, -1)) PrependWhere(L, 1);
        lua_error(L);
    }
    return r;
}

int luaB_cocreate(lua_State* L)
{
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    // The new thread stays on top of L as the result, while a copy of the function moves to the
    // coroutine's own stack, where the first resume finds it beneath the arguments.
    lua_State* co = lua_newthread(L);
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    return 1;
}

int luaB_cowrap(lua_State* L)
{
    // Called directly on the same stack, so its checks apply here too, and the thread it leaves on
    // top becomes the closure's upvalue 1, which AuxWrap reads.
    luaB_cocreate(L);
    lua_pushcclosure(L, AuxWrap, 1);
    return 1;
}

int luaB_yield(lua_State* L)
{
    return lua_yield(L, lua_gettop(L));
}

int luaB_costatus(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    if (L == co) {
        lua_pushliteral(L, "running");
        return 1;
    }
    lua_Debug ar;
    // Having no active call is not enough to be dead: a coroutine that has not started has none
    // either, but its function still lies on its stack, so it counts as suspended.
    if (lua_getstack(co, 0, &ar) == 0 && lua_gettop(co) == 0) lua_pushliteral(L, "dead");
    else lua_pushliteral(L, "suspended");
    return 1;
}

const luaL_reg kCoroutineFunctions[] = {
    {"create", luaB_cocreate},
    {"wrap", luaB_cowrap},
    {"resume", luaB_coresume},
    {"yield", luaB_yield},
    {"status", luaB_costatus},
    {nullptr, nullptr},
};

// Registry names under which the per-type tables of tags 1 to 9 are published.
const char* const kTypeTableNames[] = {
    "_boolean", "_lightuserdata", "_number", "_string", "_table",
    "_function", "_userdata", "_thread", "_wstring",
};

} // namespace

int luaopen_base(lua_State* L)
{
    // With a null library name luaL_openlib fills the table already on top, here the globals, and
    // leaves it there for the _G entry that follows.
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    luaL_openlib(L, nullptr, kBaseFunctions, 0);
    lua_pushliteral(L, "_G");
    lua_pushvalue(L, -2);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    lua_pushliteral(L, "_VERSION");
    lua_pushliteral(L, LUA_VERSION);
    lua_rawset(L, LUA_GLOBALSINDEX);

    lua_pushliteral(L, "tostring");
    // Interned, as keys in tables are: a metatable without the event then
    // answers at the first walk of its chain, by identity.
    TObject event;
    setsvalue(&event, luaS_newliteral(L, "__tostring"));
    luaA_pushobject(L, &event);
    lua_pushcclosure(L, luaB_tostring, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);

    lua_pushliteral(L, "newproxy");
    lua_newtable(L);
    // The table serves as its own metatable, so the weak-key mode is stored in the table itself. A
    // metatable recorded here can then be collected once no proxy uses it.
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__mode");
    lua_pushliteral(L, "k");
    lua_rawset(L, -3);
    lua_pushcclosure(L, luaB_newproxy, 1);
    lua_rawset(L, LUA_GLOBALSINDEX);

    luaL_openlib(L, "coroutine", kCoroutineFunctions, 0);
    lua_pop(L, 1);

    lua_pushliteral(L, "_LOADED");
    lua_newtable(L);
    lua_rawset(L, LUA_GLOBALSINDEX);

    for (int tag = LUA_TBOOLEAN; tag <= LUA_TWSTRING; ++tag) {
        // The names are indexed by tag, so their order must follow the tag values: tag 1 takes
        // entry 0, "_boolean", and tag 9 takes entry 8, "_wstring".
        lua_pushstring(L, kTypeTableNames[tag - LUA_TBOOLEAN]);
        lua_gettypetable(L, tag);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
    return 0;
}
