// Metamethod lookup.
#include "core/script/metamethods.h"

#include "core/script/stringtable.h"
#include "core/script/table.h"

// Indexed by type tag, so the order must follow the LUA_T values: light userdata (2) and full
// userdata (7) share one name.
const char* const luaT_typenames[] = {
    "nil", "boolean", "userdata", "number", "string", "table",
    "function", "userdata", "thread", "wstring", "proto", "upval",
};

const char* luaT_typename(int tag)
{
    if (tag < 0 || tag > LUA_TUPVAL)
        return "no value";
    return luaT_typenames[tag];
}

void luaT_init(lua_State* L)
{
    // The order must match TMS, whose values index tmname in luaT_gettmbyobj.
    static const char* const eventnames[TM_N] = {
        "__index", "__newindex", "__gc", "__mode", "__eq", "__add", "__sub", "__mul",
        "__div", "__pow", "__unm", "__lt", "__le", "__concat", "__call",
    };
    for (int i = 0; i < TM_N; i++) {
        G(L)->tmname[i] = luaS_new(L, eventnames[i]);
        // Fixing exempts the name from collection, as tmname alone would not keep it alive.
        luaS_fix(G(L)->tmname[i]);
    }
}

const TObject* luaT_gettmbyobj(lua_State* L, const TObject* o, TMS event)
{
    Table* mt;
    switch (ttype(o)) {
    case LUA_TTABLE:
        mt = hvalue(o)->metatable;
        break;
    case LUA_TUSERDATA:
        mt = uvalue(o)->metatable;
        break;
    default:
        // Values without a metatable of their own answer with their type's
        // table itself, whatever the event.
        if (ttype(o) < 0 || ttype(o) >= NUM_TYPETABLES)
            return &luaO_nilobject;
        return &G(L)->typetables[ttype(o)];
    }
    // Without a metatable the answer is the shared nil object, not a null pointer, so callers can
    // read its type directly.
    return mt ? luaH_getstr(mt, G(L)->tmname[event]) : &luaO_nilobject;
}
