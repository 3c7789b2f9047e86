// The helper layer between the interpreter's C interface and every piece of
// code that registers or calls script functions: argument checks with
// uniform messages, string buffers (narrow or wide), library registration,
// array sizes, and loading and running chunks (files come through the
// installed opener, core/script/scriptfile.h).
#pragma once

#include "core/script/lua.h"

#include <cstddef>

struct luaL_reg {
    const char* name;
    lua_CFunction func;
};

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup);
int luaL_getmetafield(lua_State* L, int obj, const char* event);
int luaL_callmeta(lua_State* L, int obj, const char* event);

int luaL_typerror(lua_State* L, int narg, const char* tname);
int luaL_argerror(lua_State* L, int narg, const char* extramsg);
const char* luaL_checklstring(lua_State* L, int narg, size_t* len);
const char* luaL_optlstring(lua_State* L, int narg, const char* def, size_t* len);
const lua_WChar* luaL_checkwstring(lua_State* L, int narg, size_t* len);
lua_Number luaL_checknumber(lua_State* L, int narg);
lua_Number luaL_optnumber(lua_State* L, int narg, lua_Number def);
// Numbers as ints for sizes, counts and positions: truncated toward zero,
// saturating at the int range.
int luaL_checkint(lua_State* L, int narg);
int luaL_optint(lua_State* L, int narg, int def);

void luaL_checkstack(lua_State* L, int space, const char* msg);
void luaL_checktype(lua_State* L, int narg, int t);
void luaL_checkany(lua_State* L, int narg);

void luaL_where(lua_State* L, int level);
int luaL_error(lua_State* L, const char* fmt, ...);

int luaL_getn(lua_State* L, int t);
void luaL_setn(lua_State* L, int t, int n);

int luaL_loadfile(lua_State* L, const char* filename);
int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name);

// Load and run in protected mode; failures go to the global `_ALERT` (or the
// standard error stream) and come back as the status, never as an error.
int lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name);
int lua_dostring(lua_State* L, const char* str);

#define luaL_argcheck(L, cond, numarg, extramsg) \
    do { if (!(cond)) luaL_argerror(L, numarg, extramsg); } while (0)
#define luaL_checkstring(L, n) (luaL_checklstring(L, (n), nullptr))
#define luaL_optstring(L, n, d) (luaL_optlstring(L, (n), (d), nullptr))

// String buffers. The pieces of a buffer live on the script stack, so the
// caller leaves the stack as the buffer left it between buffer calls.
constexpr int LUAL_BUFFERSIZE = 512;

struct luaL_Buffer {
    char* p;    // next free byte of buffer
    int lvl;    // pieces already on the stack
    int wide;   // 1 when the buffer builds a wide string
    lua_State* L;
    alignas(8) char buffer[LUAL_BUFFERSIZE];
};

void luaL_buffinit(lua_State* L, luaL_Buffer* B);
void luaL_wbuffinit(lua_State* L, luaL_Buffer* B);
char* luaL_prepbuffer(luaL_Buffer* B);
void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l);
void luaL_addstring(luaL_Buffer* B, const char* s);
void luaL_addwlstring(luaL_Buffer* B, const lua_WChar* s, size_t n);
void luaL_addvalue(luaL_Buffer* B);
void luaL_pushresult(luaL_Buffer* B);

inline void luaL_addchar(luaL_Buffer* B, char c)
{
    if (B->p >= B->buffer + LUAL_BUFFERSIZE) luaL_prepbuffer(B);
    *B->p++ = c;
}
