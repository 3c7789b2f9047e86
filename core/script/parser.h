// The parser's records: expression descriptors, open blocks and the state of
// each function being compiled. The code generator works on them too.
#pragma once

#include "core/script/lexer.h"
#include "core/script/memory.h"

// Kinds of expression descriptors; info and aux as noted.
enum expkind {
    VVOID,      // no value
    VNIL,
    VTRUE,
    VFALSE,
    VK,         // info = constant index
    VLOCAL,     // info = local register
    VUPVAL,     // info = upvalue index
    VGLOBAL,    // info = constant index of the name
    VINDEXED,   // info = table register, aux = key (RK)
    VJMP,       // info = position of a comparison's jump
    VRELOCABLE, // info = position of an instruction whose A is still open
    VNONRELOC,  // info = result register
    VCALL,      // info = position of the call instruction
};

struct expdesc {
    expkind k;
    int info;
    int aux;
    int t; // jumps taken when true
    int f; // jumps taken when false
};

// One per open block, chained outward within a function.
struct BlockCnt {
    BlockCnt* previous;
    int breaklist;    // jumps that leave the block
    int continuelist; // jumps to the loop's continue point
    int nactvar;      // active locals when the block opened
    bool upval;       // a local of the block is captured as an upvalue
    bool isbreakable; // a loop block: target of break and continue
};

inline constexpr int MAXVARS = 200;
inline constexpr int MAXUPVALUES = 32;
inline constexpr int MAXPARAMS = 100;

struct FuncState {
    Proto* f;
    Table* h;          // constant value -> index, so equal constants share one entry
    FuncState* prev;   // enclosing function
    LexState* ls;
    lua_State* L;
    BlockCnt* bl;      // innermost open block
    int pc;            // next code position
    int lasttarget;    // position of the last jump target
    int jpc;           // pending jumps to pc
    int freereg;       // first free register
    int nk;            // constants used
    int np;            // nested prototypes used
    int nlocvars;      // local-variable records used
    int nactvar;       // active locals
    expdesc upvalues[MAXUPVALUES];
    int actvar[MAXVARS];
};

// Makes room for element n of a prototype vector: doubles the size (at
// least 4), never beyond limit. Callers check n against the limit first, so
// that reaching it is a syntax error with their own message.
template <typename T>
void luaY_growvector(lua_State* L, T*& v, int n, int& size, int limit)
{
    if (n + 1 <= size)
        return;
    int newsize = size >= limit / 2 ? limit : (size < 2 ? 4 : size * 2);
    luaM_reallocvector(L, v, size, newsize);
    size = newsize;
}

