// The virtual machine: instruction execution, indexing and arithmetic with
// metamethods, conversions, comparison and concatenation.
#pragma once

#include "core/script/state.h"

// The value as a number (converting strings into out), or null.
const TObject* luaV_tonumber(const TObject* obj, TObject* n);
// Converts a number slot in place to a narrow / wide string: 0 when it is no number.
int luaV_tostring(lua_State* L, TObject* obj);
int luaV_towstring(lua_State* L, TObject* obj);
int luaV_equalVal(lua_State* L, const TObject* t1, const TObject* t2);
int luaV_lessthan(lua_State* L, const TObject* l, const TObject* r);
int luaV_lessequal(lua_State* L, const TObject* l, const TObject* r);
// t[key] through __index fallbacks. rawmissed: t is a table whose own field
// the caller already found nil.
const TObject* luaV_gettable(lua_State* L, const TObject* t, TObject* key, bool rawmissed = false);
void luaV_settable(lua_State* L, const TObject* t, TObject* key, StkId val);
void luaV_concat(lua_State* L, int total, int last);
// A string or number joining a text: writes its units at out (a number as
// its text, in wide units when wide) and returns their count, which
// luaV_unitcount tells beforehand.
size_t luaV_putunits(const TObject* o, char* out, bool wide);
size_t luaV_unitcount(const TObject* o);
void luaV_arith(lua_State* L, StkId ra, const TObject* rb, const TObject* rc, TMS op);
StkId luaV_execute(lua_State* L);
// Rewrites the code of f and the functions in it, verified or fresh from
// the compiler, into the machine's specialized forms (see opcodes.h).
void luaV_specialize(Proto* f);

// Truncates toward zero to a 64-bit integer and keeps the low 32 bits; NaN
// and values outside the 64-bit range give 0.
uint32_t luaV_tointeger32(lua_Number n);
// Conversion of a double to int for sizes and counts, saturating at the
// int range (NaN gives 0).
int luaV_toint(lua_Number n);

inline int luaV_rawequalobj(const TObject* a, const TObject* b) { return luaO_rawequalObj(a, b); }
inline int equalobj(lua_State* L, const TObject* a, const TObject* b)
{
    return a->tt == b->tt && luaV_equalVal(L, a, b);
}
