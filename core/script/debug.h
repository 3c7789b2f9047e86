// Run-time error raising with variable names, frame inspection, and the
// verifier of loaded code.
#pragma once

#include "core/script/state.h"

[[noreturn]] void luaG_typeerror(lua_State* L, const TObject* o, const char* opname);
[[noreturn]] void luaG_concaterror(lua_State* L, StkId p1, StkId p2);
[[noreturn]] void luaG_aritherror(lua_State* L, const TObject* p1, const TObject* p2);
[[noreturn]] void luaG_ordererror(lua_State* L, const TObject* p1, const TObject* p2);
[[noreturn]] void luaG_runerror(lua_State* L, const char* fmt, ...);
[[noreturn]] void luaG_errormsg(lua_State* L);
// 1 when the prototype passes the checks that loaded code must pass; it
// holds none of the machine's specialized forms, which are never stored.
int luaG_checkcode(const Proto* pt);
int luaG_getline(const Proto* f, int pc);
