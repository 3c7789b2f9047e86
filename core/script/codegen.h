// The code generator the parser drives: emits instructions, manages
// registers, constants and jump lists, and compiles operators.
#pragma once

#include "core/script/parser.h"

// Binary operators in the order the parser numbers them; the first nine map
// onto OP_ADD .. OP_POW.
enum BinOpr {
    // OPR_ADD is 0 and OPR_POW is 8, so an operator's distance from OPR_ADD equals its opcode's
    // distance from OP_ADD; inserting one among these nine needs an opcode at the same place.
    OPR_ADD,
    OPR_SUB,
    OPR_MULT,
    OPR_DIV,
    OPR_BAND,
    OPR_BOR,
    OPR_SHL,
    OPR_SHR,
    OPR_POW,
    OPR_CONCAT,
    OPR_NE,
    OPR_EQ,
    OPR_LT,
    OPR_LE,
    OPR_GT,
    OPR_GE,
    OPR_AND,
    OPR_OR,
    // Follows the last real operator, so its value, 18, is also the number of operators above it.
    OPR_NOBINOPR,
};

enum UnOpr { OPR_MINUS, OPR_NOT, OPR_NOUNOPR };

// Returns a reference into the code vector, so assigning through it rewrites an instruction
// already emitted. e->info must hold an instruction index, and the reference must not be kept
// while more code is emitted, since the vector can move as it grows.
inline Instruction& getcode(FuncState* fs, const expdesc* e) { return fs->f->code[e->info]; }

int luaK_code(FuncState* fs, Instruction i, int line);
int luaK_codeABC(FuncState* fs, OpCode o, int a, int b, int c);
int luaK_codeABx(FuncState* fs, OpCode o, int a, int bx);
// The signed operand is biased to fit an unsigned field: -MAXARG_sBx is stored as 0 and -1 as
// MAXARG_sBx - 1.
inline int luaK_codeAsBx(FuncState* fs, OpCode o, int a, int sbx) { return luaK_codeABx(fs, o, a, sbx + MAXARG_sBx); }
void luaK_fixline(FuncState* fs, int line);
void luaK_nil(FuncState* fs, int from, int n);
void luaK_reserveregs(FuncState* fs, int n);
void luaK_checkstack(FuncState* fs, int n);
int luaK_stringK(FuncState* fs, LString* s);
int luaK_wstringK(FuncState* fs, LString* s);
int luaK_numberK(FuncState* fs, lua_Number r);
void luaK_dischargevars(FuncState* fs, expdesc* e);
int luaK_exp2anyreg(FuncState* fs, expdesc* e);
void luaK_exp2nextreg(FuncState* fs, expdesc* e);
void luaK_exp2val(FuncState* fs, expdesc* e);
int luaK_exp2RK(FuncState* fs, expdesc* e);
void luaK_self(FuncState* fs, expdesc* e, expdesc* key);
void luaK_indexed(FuncState* fs, expdesc* t, expdesc* k);
void luaK_goiftrue(FuncState* fs, expdesc* e);
void luaK_goiffalse(FuncState* fs, expdesc* e);
void luaK_storevar(FuncState* fs, expdesc* var, expdesc* e);
void luaK_setcallreturns(FuncState* fs, expdesc* e, int nresults);
int luaK_jump(FuncState* fs);
void luaK_patchlist(FuncState* fs, int list, int target);
void luaK_patchtohere(FuncState* fs, int list);
void luaK_concat(FuncState* fs, int* l1, int l2);
int luaK_getlabel(FuncState* fs);
void luaK_prefix(FuncState* fs, UnOpr op, expdesc* v);
void luaK_infix(FuncState* fs, BinOpr op, expdesc* v);
void luaK_posfix(FuncState* fs, BinOpr op, expdesc* v1, expdesc* v2);
