// The script interpreter's public C interface: what the libraries, the
// script glue and every native binding use to drive a script state.
//
// The interpreter is an embedded dialect of Lua 5.0.2. Beyond that release it
// has wide strings (16-bit units, their own type), per-type tables that act as
// the metatables of values without one, boxed pointers, registry integer keys
// reachable as pseudo-indices, stack growth on every push, and an allocator
// callback that carries a per-thread allocation flag.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdarg>

#define LUA_VERSION "Lua 5.0.2"
#define LUA_COPYRIGHT "Copyright (C) 1994-2004 Tecgraf, PUC-Rio"
#define LUA_AUTHORS "R. Ierusalimschy, L. H. de Figueiredo & W. Celes"

// Option for the number of results of calls: all of them.
#define LUA_MULTRET (-1)

// Pseudo-indices.
#define LUA_REGISTRYINDEX (-10000)
#define LUA_GLOBALSINDEX (-10001)
#define lua_upvalueindex(i) (LUA_GLOBALSINDEX - (i))
// Below this, an index names the registry's integer key (LUA_REGISTRYKEYBASE - index):
// lua_registrykeyindex(1) is registry[1].
#define LUA_REGISTRYKEYBASE (-40000)
#define lua_registrykeyindex(n) (LUA_REGISTRYKEYBASE - (n))

// Status codes of calls, loads and resumes.
#define LUA_ERRRUN 1
#define LUA_ERRFILE 2
#define LUA_ERRSYNTAX 3
#define LUA_ERRMEM 4
#define LUA_ERRERR 5

// Type tags.
#define LUA_TNONE (-1)
#define LUA_TNIL 0
#define LUA_TBOOLEAN 1
#define LUA_TLIGHTUSERDATA 2
#define LUA_TNUMBER 3
#define LUA_TSTRING 4
#define LUA_TTABLE 5
#define LUA_TFUNCTION 6
#define LUA_TUSERDATA 7
#define LUA_TTHREAD 8
#define LUA_TWSTRING 9

// Free slots guaranteed to a C function.
#define LUA_MINSTACK 20

struct lua_State;
struct lua_Debug;

typedef double lua_Number;
// One unit of a wide string.
typedef uint16_t lua_WChar;

typedef int (*lua_CFunction)(lua_State* L);

// Chunk input and output. The reader is called with a null state.
typedef const char* (*lua_Chunkreader)(lua_State* L, void* data, size_t* size);
typedef int (*lua_Chunkwriter)(lua_State* L, const void* p, size_t size, void* data);

// The allocator: (user data, block, old size, new size, reserved (always 0),
// allocation flag of the thread). A new size of 0 frees the block.
typedef void* (*lua_Alloc)(void* ud, void* block, size_t oldsize, size_t newsize, int reserved, int allocflag);

typedef void (*lua_Hook)(lua_State* L, lua_Debug* ar);

// Configuration read when a state is created (lua_openwith) and when a thread
// is created or freed. Null members take the defaults.
struct lua_StateHooks {
    lua_Alloc allocf = nullptr;
    void* ud = nullptr;
    size_t initialbuffer = 0;
    void (*threadcreated)(lua_State* L, lua_State* thread) = nullptr;
    void (*threadfreed)(lua_State* L, lua_State* thread) = nullptr;
};

// State manipulation.
lua_State* lua_open(void);
lua_State* lua_openwith(const lua_StateHooks* hooks);
void lua_close(lua_State* L);
lua_State* lua_newthread(lua_State* L);
lua_CFunction lua_atpanic(lua_State* L, lua_CFunction panicf);

// Basic stack manipulation.
int lua_gettop(lua_State* L);
void lua_settop(lua_State* L, int idx);
void lua_pushvalue(lua_State* L, int idx);
void lua_remove(lua_State* L, int idx);
void lua_insert(lua_State* L, int idx);
void lua_replace(lua_State* L, int idx);
int lua_checkstack(lua_State* L, int sz);
void lua_xmove(lua_State* from, lua_State* to, int n);

// Access functions (stack to C).
int lua_isnumber(lua_State* L, int idx);
int lua_isstring(lua_State* L, int idx);
int lua_iscfunction(lua_State* L, int idx);
int lua_isuserdata(lua_State* L, int idx);
int lua_type(lua_State* L, int idx);
const char* lua_typename(lua_State* L, int tp);

int lua_equal(lua_State* L, int idx1, int idx2);
int lua_rawequal(lua_State* L, int idx1, int idx2);
int lua_lessthan(lua_State* L, int idx1, int idx2);

lua_Number lua_tonumber(lua_State* L, int idx);
int lua_toboolean(lua_State* L, int idx);
const char* lua_tostring(lua_State* L, int idx);
const lua_WChar* lua_towstring(lua_State* L, int idx);
size_t lua_strlen(lua_State* L, int idx);
lua_CFunction lua_tocfunction(lua_State* L, int idx);
void* lua_touserdata(lua_State* L, int idx);
lua_State* lua_tothread(lua_State* L, int idx);
const void* lua_topointer(lua_State* L, int idx);

// Push functions (C to stack).
void lua_pushnil(lua_State* L);
void lua_pushnumber(lua_State* L, lua_Number n);
void lua_pushlstring(lua_State* L, const char* s, size_t l);
void lua_pushstring(lua_State* L, const char* s);
void lua_pushlwstring(lua_State* L, const lua_WChar* s, size_t l);
void lua_pushwstring(lua_State* L, const lua_WChar* s);
const char* lua_pushvfstring(lua_State* L, const char* fmt, va_list argp);
const char* lua_pushfstring(lua_State* L, const char* fmt, ...);
void lua_pushcclosure(lua_State* L, lua_CFunction fn, int n);
void lua_pushboolean(lua_State* L, int b);
void lua_pushlightuserdata(lua_State* L, void* p);
void lua_pushboxedpointer(lua_State* L, void* p);

// Get functions (Lua to stack).
void lua_gettable(lua_State* L, int idx);
void lua_rawget(lua_State* L, int idx);
void lua_rawgeti(lua_State* L, int idx, int n);
void lua_newtable(lua_State* L);
void* lua_newuserdata(lua_State* L, size_t sz);
int lua_getmetatable(lua_State* L, int objindex);
void lua_getfenv(lua_State* L, int idx);
void lua_gettypetable(lua_State* L, int tag);

// Set functions (stack to Lua).
void lua_settable(lua_State* L, int idx);
void lua_rawset(lua_State* L, int idx);
void lua_rawseti(lua_State* L, int idx, int n);
int lua_setmetatable(lua_State* L, int objindex);
int lua_setfenv(lua_State* L, int idx);
void lua_settypetable(lua_State* L, int tag);

// Calls, loading and dumping.
void lua_call(lua_State* L, int nargs, int nresults);
int lua_pcall(lua_State* L, int nargs, int nresults, int errfunc);
int lua_load(lua_State* L, lua_Chunkreader reader, void* data, const char* chunkname);
int lua_dump(lua_State* L, lua_Chunkwriter writer, void* data);

// Coroutines.
int lua_yield(lua_State* L, int nresults);
int lua_resume(lua_State* L, int narg);
// Non-zero while the state is inside a yield, waiting to be resumed.
int lua_isyielded(lua_State* L);
// Nesting of C calls on the state's own stack; a yield is refused while it
// is not 0.
int lua_getccalls(lua_State* L);

// Garbage-collection control, in kilobytes.
int lua_getgcthreshold(lua_State* L);
int lua_getgccount(lua_State* L);
void lua_setgcthreshold(lua_State* L, int newthreshold);

// Miscellaneous.
int lua_error(lua_State* L);
int lua_next(lua_State* L, int idx);
void lua_concat(lua_State* L, int n);
int lua_getn(lua_State* L, int idx);

// Convenience forms.
#define lua_boxpointer(L, u) lua_pushboxedpointer(L, (u))
#define lua_pop(L, n) lua_settop(L, -(n)-1)
#define lua_register(L, n, f) (lua_pushstring(L, n), lua_pushcfunction(L, f), lua_settable(L, LUA_GLOBALSINDEX))
#define lua_pushcfunction(L, f) lua_pushcclosure(L, (f), 0)
#define lua_isfunction(L, n) (lua_type(L, (n)) == LUA_TFUNCTION)
#define lua_istable(L, n) (lua_type(L, (n)) == LUA_TTABLE)
#define lua_islightuserdata(L, n) (lua_type(L, (n)) == LUA_TLIGHTUSERDATA)
#define lua_isnil(L, n) (lua_type(L, (n)) == LUA_TNIL)
#define lua_isboolean(L, n) (lua_type(L, (n)) == LUA_TBOOLEAN)
#define lua_iswstring(L, n) (lua_type(L, (n)) == LUA_TWSTRING)
#define lua_isnone(L, n) (lua_type(L, (n)) == LUA_TNONE)
#define lua_isnoneornil(L, n) (lua_type(L, (n)) <= 0)
#define lua_pushliteral(L, s) lua_pushlstring(L, "" s, (sizeof(s) / sizeof(char)) - 1)
#define lua_getregistry(L) lua_pushvalue(L, LUA_REGISTRYINDEX)
#define lua_getglobal(L, s) (lua_pushstring(L, s), lua_gettable(L, LUA_GLOBALSINDEX))
#define lua_setglobal(L, s) (lua_pushstring(L, s), lua_insert(L, -2), lua_settable(L, LUA_GLOBALSINDEX))

// The debug interface: inspecting activations, and the count hook.
#define LUA_IDSIZE 60

int lua_getstack(lua_State* L, int level, lua_Debug* ar);
int lua_getinfo(lua_State* L, const char* what, lua_Debug* ar);

// The one hook there is: with LUA_MASKCOUNT, the hook is called every
// `count` backward jumps and calls of the thread, and of the threads it
// creates later; a null hook or a zero mask removes it. The hook may raise
// an error, which stops the running code as any error does.
inline constexpr int LUA_MASKCOUNT = 8;
int lua_sethook(lua_State* L, lua_Hook func, int mask, int count);

struct lua_Debug {
    int event;
    const char* name;     // (n)
    const char* namewhat; // (n) "global", "local", "field", "method" or ""
    const char* what;     // (S) "Lua", "C", "main" or "tail"
    const char* source;   // (S)
    int currentline;      // (l)
    int nups;             // (u) number of upvalues
    int linedefined;      // (S)
    char short_src[LUA_IDSIZE]; // (S)
    int i_ci; // private: index of the activation's call record (0 for a lost tail call)
};
