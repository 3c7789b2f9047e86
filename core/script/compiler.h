// The seams between the runtime and the compiler.
//
// lua_load (through luaD_protectedparser) calls luaY_parser for source text
// (narrow, or 16-bit units when z->wide is set after a byte-order mark) and
// luaU_undump for binary chunks (first byte 27); lua_dump calls luaU_dump.
// State creation calls luaX_init to intern and fix the reserved words.
//
// What the compiler uses from the runtime:
// - strings: luaS_newlstr / luaS_newlwstr / luaS_new (core/script/stringtable.h);
// - prototypes: luaF_newproto, vectors grown with luaM_growvector
//   (core/script/function.h, core/script/memory.h);
// - the constant map: luaH_new / luaH_get / luaH_set (core/script/table.h);
// - errors: push a message with luaO_pushfstring (object.h) and call
//   luaD_throw(L, LUA_ERRSYNTAX) for syntax errors; the loader raises its
//   errors with luaG_runerror (debug.h); luaO_chunkid names chunks;
// - the verifier luaG_checkcode (debug.h) for every loaded prototype;
// - luaZ_* for input and scratch buffers (core/script/stream.h).
// No collection runs while a chunk is compiled or loaded: the collector only
// runs at explicit check points, none of which the compiler reaches.
#pragma once

#include "core/script/state.h"

Proto* luaY_parser(lua_State* L, ZIO* z, Mbuffer* buff);
Proto* luaU_undump(lua_State* L, ZIO* z, Mbuffer* buff);
// Writes f as a compiled chunk; strip leaves out the debug information
// (lines, local and upvalue names) and names the source "=(none)".
void luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter w, void* data, int strip = 0);
void luaX_init(lua_State* L);
