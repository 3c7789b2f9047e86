// The interpreter state: one lua_State per thread (coroutine), the shared
// global_State, and the call records of the running functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/script/lua.h"
#include "core/script/object.h"
#include "core/script/stream.h"

// Extra slots kept beyond stack_last, so short pushes need no check.
inline constexpr int EXTRA_STACK = 5;
inline constexpr int BASIC_CI_SIZE = 8;
inline constexpr int BASIC_STACK_SIZE = 2 * LUA_MINSTACK;
// Frame limit refused by lua_checkstack.
inline constexpr int LUA_MAXCSTACK = 2048;
// Call-record and nested-C-call limits.
inline constexpr int LUA_MAXCALLS = 4096;
inline constexpr int LUA_MAXCCALLS = 200;
inline constexpr int MINSTRTABSIZE = 32;

// CallInfo state bits.
inline constexpr int CI_C = 1;     // a C function
inline constexpr int CI_YIELD = 2; // yielded

// CallInfo::call of a frame entered from C.
inline constexpr Instruction NO_CALL = 0;

struct CallInfo {
    StkId base; // frame start
    StkId top;  // frame limit
    const Instruction* savedpc; // Lua functions only: past the running instruction
    // Beside the count below: a call the machine makes clears both.
    int state;
    int tailcalls; // Lua functions only: calls lost by tail calls
    // The call instruction of the Lua frame below that the machine entered
    // this one from, within the same run of its loop: the return goes back
    // there with the results that instruction asks for. NO_CALL when the
    // frame was entered from C, which the return goes back to.
    Instruction call;
};

// The events whose metamethods the machine consults. The first six are
// cached in each metatable's absent-metamethod flags.
enum TMS {
    TM_INDEX,
    TM_NEWINDEX,
    TM_GC,
    TM_MODE,
    TM_EQ,
    TM_ADD,
    TM_SUB,
    TM_MUL,
    TM_DIV,
    TM_POW,
    TM_UNM,
    TM_LT,
    TM_LE,
    TM_CONCAT,
    TM_CALL,
    TM_N
};

// One place of the string table, eight bytes: the string's address in the
// low 48 bits and the top 16 bits of its hash above them, so most probes that
// meet another string need not read it. 0: never used; 1: freed, probes pass on.
struct StringSlot {
    uint64_t bits;
};

// Open addressing with linear probing.
struct stringtable {
    StringSlot* slot;
    uint32_t nuse;  // live strings
    uint32_t ndead; // freed places since the last rebuild
    int size;       // number of places, a power of two
    GCObject* uninterned; // narrow strings made by running code, not in the table
};

struct GCState;
// Optional collector callback: called while marking, with the thread whose
// stack was just traversed; luaC_markvalue marks what it reaches.
typedef void (*lua_GCHook)(GCState* st, lua_State* thread);

// What a method call found last, one entry per group of call sites (by the
// address of the call's instruction): the table its object's "__index" named
// and the node of the method there. A table an entry points into clears the
// entries naming it when its nodes are rebuilt or it is freed, so a call
// checks no more than the table, the node's key and its value: a node
// another key took over and sites sharing an entry merely miss.
struct MethodSite {
    Table* cls;
    Node* node;
};
inline constexpr int METHODSITES = 64;

struct global_State {
    stringtable strt;
    lua_Alloc allocf;
    void* ud;
    GCObject* rootgc;   // collectable objects but userdata and strings
    GCObject* rootudata;
    GCObject* tmudata;  // userdata awaiting their finalizer
    Mbuffer buff;       // shared text buffer
    size_t GCthreshold;
    size_t nblocks;     // bytes in use
    lua_CFunction panic;
    TObject registry;
    Table* defaultmeta;
    lua_State* mainthread;
    Node dummynode[1];
    LString* tmname[TM_N];
    MethodSite methodsites[METHODSITES];
    TObject typetables[NUM_TYPETABLES];
    lua_GCHook gchook;
    lua_StateHooks hooks;
    // Nesting of protected C calls and resumes across all threads: each level
    // uses the C stack, which coroutines do not share the per-thread limit of.
    int cdepth;
};

// Bound of cdepth; beyond it "C stack overflow" is raised.
inline constexpr int LUAI_MAXCDEPTH = 1000;

struct lua_longjmp; // the innermost error catcher

struct lua_State : GCObject {
    StkId top;  // first free slot
    StkId base; // base of the running function's frame
    global_State* l_G;
    CallInfo* ci;
    StkId stack_last; // last usable slot
    StkId stack;
    int stacksize;
    CallInfo* end_ci;
    CallInfo* base_ci;
    unsigned short size_ci;
    unsigned short nCcalls;
    uint8_t hookmask;
    uint8_t allowhook;
    uint8_t hookinit;
    int basehookcount;
    int hookcount;
    lua_Hook hook;
    TObject _gt; // globals table of the thread
    GCObject* openupval;
    GCObject* gclist;
    lua_longjmp* errorJmp;
    ptrdiff_t errfunc; // stack offset of the error function (0 = none)
    int allocflag;
};

inline global_State* G(lua_State* L) { return L->l_G; }
inline TObject* registry(lua_State* L) { return &G(L)->registry; }
inline TObject* gt(lua_State* L) { return &L->_gt; }

inline lua_State* thvalue(const TObject* o) { return static_cast<lua_State*>(o->value.gc); }
inline void setthvalue(TObject* o, lua_State* th) { setgcvalue(o, th, LUA_TTHREAD); }

inline ptrdiff_t savestack(lua_State* L, const TObject* p) { return reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(L->stack); }
inline StkId restorestack(lua_State* L, ptrdiff_t n) { return reinterpret_cast<StkId>(reinterpret_cast<char*>(L->stack) + n); }
inline ptrdiff_t saveci(lua_State* L, const CallInfo* p) { return reinterpret_cast<const char*>(p) - reinterpret_cast<const char*>(L->base_ci); }
inline CallInfo* restoreci(lua_State* L, ptrdiff_t n) { return reinterpret_cast<CallInfo*>(reinterpret_cast<char*>(L->base_ci) + n); }

lua_State* luaE_newthread(lua_State* L);
void luaE_freethread(lua_State* L, lua_State* L1);
// Whether the state's allocator returns a block of this size with the bytes
// past its old size zero.
bool luaE_growszeroed(const global_State* g, size_t size);
