// Metamethod lookup: events, the absent-metamethod cache of metatables, and
// the per-type tables that stand in for values without a metatable.
#pragma once

#include "core/script/state.h"
#include "core/script/table.h"

void luaT_init(lua_State* L);
// The raw field of event in metatable events, or null when absent (caching
// the absence in the table's flags for the first six events).
inline const TObject* luaT_gettm(Table* events, TMS event, LString* ename)
{
    const TObject* tm = luaH_getstr(events, ename);
    if (!ttisnil(tm))
        return tm;
    if (event <= TM_ADD)
        events->flags |= uint8_t(1u << event);
    return nullptr;
}
const TObject* luaT_gettmbyobj(lua_State* L, const TObject* o, TMS event);

// Fast test through the flags; null when the metatable has no such event.
inline const TObject* fasttm(lua_State* L, Table* et, TMS e)
{
    if (et == nullptr || (et->flags & (1u << e)))
        return nullptr;
    return luaT_gettm(et, e, G(L)->tmname[e]);
}

// fasttm for TM_INDEX through the metatable's kept slot of it.
inline const TObject* fastindextm(lua_State* L, Table* et)
{
    if (et == nullptr)
        return nullptr;
    if (const TObject* tm = et->indexslot; tm != nullptr && !ttisnil(tm))
        return tm;
    const TObject* tm = fasttm(L, et, TM_INDEX);
    et->indexslot = const_cast<TObject*>(tm);
    return tm;
}

// The metatable a value is indexed through: its own, else its type's table.
// Inline: tostring asks it for every value it converts.
inline Table* luaT_metatableof(lua_State* L, const TObject* o)
{
    switch (ttype(o)) {
    case LUA_TTABLE:
        return hvalue(o)->metatable;
    case LUA_TUSERDATA:
        return uvalue(o)->metatable;
    default: {
        if (ttype(o) < 0 || ttype(o) >= NUM_TYPETABLES)
            return nullptr;
        const TObject* t = &G(L)->typetables[ttype(o)];
        return ttistable(t) ? hvalue(t) : nullptr;
    }
    }
}

extern const char* const luaT_typenames[];
