// Tables: an array part for the keys 1..sizearray and a hash part of
// chained scatter over a power-of-two node array.
#pragma once

#include "core/script/state.h"

// Largest array index and log2 of the largest hash part.
inline constexpr int MAXBITS = 24;

inline Node* gnode(Table* t, int i) { return &t->node[i]; }
inline int sizenode(const Table* t) { return int(t->nodemask) + 1; }

Table* luaH_new(lua_State* L, int narray, int lnhash);
void luaH_free(lua_State* L, Table* t);
// Slots: absent keys give &luaO_nilobject, which must not be written.
const TObject* luaH_get(Table* t, const TObject* key);
// Whole-number keys outside the array part.
const TObject* luaH_getnumnode(Table* t, int key);
// Inline for the array part: lists are read element by element in the
// libraries' loops (joins, sorting, the interface's raw reads).
inline const TObject* luaH_getnum(Table* t, int key)
{
    if (unsigned(key) - 1u < unsigned(t->sizearray))
        return &t->array[key - 1];
    return luaH_getnumnode(t, key);
}
// The slot of a whole-number key within the array part, else null.
inline const TObject* luaH_arrayslot(const Table* t, const TObject* key)
{
    if (!ttisnumber(key))
        return nullptr;
    lua_Number n = nvalue(key);
    if (!(n >= 1 && n <= lua_Number(t->sizearray)))
        return nullptr;
    int k = int(n);
    return lua_Number(k) == n ? &t->array[k - 1] : nullptr;
}
// Narrow string keys. Keys in a table are interned, so an interned key is
// compared by identity; one that is not matches no node by identity and is
// looked up again by its text, only when the first walk misses.
const TObject* luaH_getuninterned(Table* t, LString* key);
inline const TObject* luaH_getstr(Table* t, LString* key)
{
    Node* n = &t->node[key->hash & t->nodemask];
    // The node the hash names is tested before the walk along its chain: it
    // holds most keys found, which then take no jump into the walk.
    if (n->i_key.tt == LUA_TSTRING && n->i_key.value.gc == key) [[likely]]
        return &n->i_val;
    while ((n = n->next) != nullptr) {
        if (n->i_key.tt == LUA_TSTRING && n->i_key.value.gc == key)
            return &n->i_val;
    }
    return key->interned ? &luaO_nilobject : luaH_getuninterned(t, key);
}
// False only when t surely holds no value under the interned narrow string
// key (see Table::stringkeys); true tells nothing.
inline bool luaH_mayhold(const Table* t, const LString* key)
{
    return (t->stringkeys >> (key->hash % 64)) & 1;
}
const TObject* luaH_getwstr(Table* t, LString* key); // wide keys
// Slot for key, created (with a nil value) when absent. A whole-number key
// just past the array part (an element appended to a list) extends the
// array part, doubling it, without touching the hash part.
TObject* luaH_set(lua_State* L, Table* t, const TObject* key);
TObject* luaH_setnum(lua_State* L, Table* t, int key);
// Array slot k (1-based) may be about to hold nil.
inline void luaH_dropborder(Table* t, int k)
{
    if (k <= t->border)
        t->border = k - 1;
}
// The count of elements from 1 up to the first nil, as luaL_getn takes it
// when the table records no size.
int luaH_count(Table* t);
int luaH_next(lua_State* L, Table* t, StkId key);
// The size rule of lua_getn.
int luaH_getn(lua_State* L, Table* t);
