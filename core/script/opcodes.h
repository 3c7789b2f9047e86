// The interpreter's instruction set: the 39 opcodes, the layout of the
// 32-bit instruction word and the operand-mode table shared by the code
// generator, the virtual machine, the code checker and the chunk format.
// The numbering is binding: compiled chunks stored in the program use it.
#pragma once

#include <cstdint>

using Instruction = uint32_t;

enum OpCode : int {
    OP_MOVE,      // A B     R(A) := R(B)
    OP_LOADK,     // A Bx    R(A) := K(Bx)
    OP_LOADBOOL,  // A B C   R(A) := (B ~= 0); if C ~= 0 then pc++
    OP_LOADNIL,   // A B     R(A) .. R(B) := nil
    OP_GETUPVAL,  // A B     R(A) := U(B)
    OP_GETGLOBAL, // A Bx    R(A) := G[K(Bx)]
    OP_GETTABLE,  // A B C   R(A) := R(B)[RK(C)]
    OP_SETGLOBAL, // A Bx    G[K(Bx)] := R(A)
    OP_SETUPVAL,  // A B     U(B) := R(A)
    OP_SETTABLE,  // A B C   R(A)[RK(B)] := RK(C)
    OP_NEWTABLE,  // A B C   R(A) := {} (B list size as size-hint byte, C log2 record size + 1)
    OP_SELF,      // A B C   R(A+1) := R(B); R(A) := R(B)[RK(C)]
    OP_ADD,       // A B C   R(A) := RK(B) + RK(C)
    OP_SUB,       // A B C   R(A) := RK(B) - RK(C)
    OP_MUL,       // A B C   R(A) := RK(B) * RK(C)
    OP_DIV,       // A B C   R(A) := RK(B) / RK(C)
    OP_BAND,      // A B C   R(A) := RK(B) & RK(C)
    OP_BOR,       // A B C   R(A) := RK(B) | RK(C)
    OP_SHL,       // A B C   R(A) := RK(B) << RK(C)
    OP_SHR,       // A B C   R(A) := RK(B) >> RK(C) (logical)
    OP_POW,       // A B C   R(A) := RK(B) ^ RK(C) (exclusive or on numbers)
    OP_UNM,       // A B     R(A) := -R(B)
    OP_NOT,       // A B     R(A) := not R(B)
    OP_CONCAT,    // A B C   R(A) := R(B) .. ... .. R(C)
    OP_JMP,       // sBx     pc += sBx
    OP_EQ,        // A B C   if (RK(B) == RK(C)) ~= A then pc++
    OP_LT,        // A B C   if (RK(B) <  RK(C)) ~= A then pc++
    OP_LE,        // A B C   if (RK(B) <= RK(C)) ~= A then pc++
    OP_TEST,      // A B C   if truth(R(B)) == C then R(A) := R(B) else pc++
    OP_CALL,      // A B C   R(A) .. R(A+C-2) := R(A)(R(A+1) .. R(A+B-1))
    OP_TAILCALL,  // A B C   return R(A)(R(A+1) .. R(A+B-1))
    OP_RETURN,    // A B     return R(A) .. R(A+B-2)
    OP_FORLOOP,   // A sBx   R(A) += R(A+2); if R(A) <?= R(A+1) then pc += sBx
    OP_TFORLOOP,  // A C     R(A+2) .. R(A+2+C) := R(A)(R(A+1), R(A+2)); if R(A+2) == nil then pc++
    OP_TFORPREP,  // A sBx   if R(A) is a table then R(A+1) := R(A), R(A) := next; pc += sBx
    OP_SETLIST,   // A Bx    R(A)[Bx - Bx%32 + i] := R(A+i), 1 <= i <= Bx%32 + 1
    OP_SETLISTO,  // A Bx    as OP_SETLIST, count up to the top
    OP_CLOSE,     // A       close upvalues at or above R(A)
    OP_CLOSURE,   // A Bx    R(A) := closure(KPROTO[Bx], following MOVE/GETUPVAL pseudo-instructions)
};

inline constexpr int NUM_OPCODES = OP_CLOSURE + 1;

// Forms of the instructions above for the operands they meet most, written
// over the loaded code (luaV_specialize) so the machine tests less at run
// time. They live only in memory: whatever reads code as the compiler wrote
// it (the chunk writer, the debug reader) takes luaP_stored of it first, and
// the chunk loader refuses them.
enum SpecializedOpCode : int {
    OP_GETFIELD = NUM_OPCODES, // GETTABLE, C a constant narrow string
    OP_SETFIELD,               // SETTABLE, B a constant narrow string
    OP_SELFFIELD,              // SELF, C a constant narrow string
    OP_ADDNUM,                 // ADD, B a register and C a constant number
    OP_SUBNUM,                 // SUB, likewise
    OP_MULNUM,                 // MUL, likewise (a division keeps the general DIV)
    OP_EQNUM,                  // EQ, likewise
    OP_LTNUM,                  // LT, likewise
    OP_LENUM,                  // LE, likewise
    OP_GTNUM,                  // LT, B a constant number and C a register (a `>' test)
    OP_GENUM,                  // LE, likewise (a `>=' test)
    OP_ADDREG,                 // ADD, B and C registers
    OP_SUBREG,                 // SUB, likewise
    OP_MULREG,                 // MUL, likewise
    OP_LTREG,                  // LT, likewise
    OP_LEREG,                  // LE, likewise
    OP_CALLFIXED,              // CALL, B not 0: a known number of arguments
    OP_RETURN0,                // RETURN, B 1: no value, of a function that opens no upvalues
    OP_RETURN1,                // RETURN, B 2: one value, likewise
    OP_RETURNCLOSE,            // RETURN, B 1 or 2, of a function that may open upvalues into its frame
    OP_ADDFIELD,               // GETFIELD A B K followed by ADDNUM A A K' and SETFIELD B K A: t.k = t.k + 1
    OP_ADDREGSETFIELD,         // ADDREG followed by SETFIELD of its sum: t.k = x + y
    OP_GETGLOBALFIELD,         // GETGLOBAL followed by GETFIELD A A K: a library field such as math.mod
    OP_GETFIELDPAIR,           // GETFIELD A B K followed by GETFIELD A' B K', A not B: two fields of one table
    OP_ADDREGRETURN,           // ADDREG followed by RETURN1 of its sum: return x + y
};

inline constexpr int NUM_SPECIALIZED = OP_ADDREGRETURN + 1;

// The compiler's opcode of each specialized one.
inline constexpr OpCode luaP_generalop[NUM_SPECIALIZED - NUM_OPCODES] = {
    OP_GETTABLE, OP_SETTABLE, OP_SELF, OP_ADD, OP_SUB, OP_MUL, OP_EQ, OP_LT, OP_LE, OP_LT, OP_LE,
    OP_ADD, OP_SUB, OP_MUL, OP_LT, OP_LE, OP_CALL, OP_RETURN, OP_RETURN, OP_RETURN,
    OP_GETTABLE, OP_ADD, OP_GETGLOBAL, OP_GETTABLE, OP_ADD,
};

// Field widths and positions: OP in bits 0-5, C in 6-14, B in 15-23, A in
// 24-31; Bx and sBx occupy B and C together, B high.
inline constexpr int SIZE_OP = 6;
inline constexpr int SIZE_A = 8;
inline constexpr int SIZE_B = 9;
inline constexpr int SIZE_C = 9;
inline constexpr int SIZE_Bx = SIZE_B + SIZE_C;
inline constexpr int POS_OP = 0;
inline constexpr int POS_C = POS_OP + SIZE_OP;
inline constexpr int POS_B = POS_C + SIZE_C;
inline constexpr int POS_Bx = POS_C;
inline constexpr int POS_A = POS_B + SIZE_B;

inline constexpr int MAXARG_A = (1 << SIZE_A) - 1;
inline constexpr int MAXARG_B = (1 << SIZE_B) - 1;
inline constexpr int MAXARG_C = (1 << SIZE_C) - 1;
inline constexpr int MAXARG_Bx = (1 << SIZE_Bx) - 1;
inline constexpr int MAXARG_sBx = MAXARG_Bx >> 1;

// "No register" in an A field, and the end of a jump list.
inline constexpr int NO_REG = MAXARG_A;
inline constexpr int NO_JUMP = -1;

// Registers are below MAXSTACK; an RK operand at or above it names the
// constant (value - MAXSTACK).
inline constexpr int MAXSTACK = 250;

// List items stored by one OP_SETLIST.
inline constexpr int LFIELDS_PER_FLUSH = 32;

constexpr uint32_t maskBits(int size, int pos) { return ((uint32_t(1) << size) - 1) << pos; }

constexpr OpCode GET_OPCODE(Instruction i) { return OpCode((i >> POS_OP) & maskBits(SIZE_OP, 0)); }
constexpr int GETARG_A(Instruction i) { return int((i >> POS_A) & maskBits(SIZE_A, 0)); }
constexpr int GETARG_B(Instruction i) { return int((i >> POS_B) & maskBits(SIZE_B, 0)); }
constexpr int GETARG_C(Instruction i) { return int((i >> POS_C) & maskBits(SIZE_C, 0)); }
constexpr int GETARG_Bx(Instruction i) { return int((i >> POS_Bx) & maskBits(SIZE_Bx, 0)); }
constexpr int GETARG_sBx(Instruction i) { return GETARG_Bx(i) - MAXARG_sBx; }

static_assert(NUM_SPECIALIZED <= 1 << SIZE_OP);

// An instruction as the compiler wrote it: specialized forms keep the
// operand fields, so only the opcode changes back.
constexpr Instruction luaP_stored(Instruction i)
{
    int op = int((i >> POS_OP) & maskBits(SIZE_OP, 0));
    if (op < NUM_OPCODES || op >= NUM_SPECIALIZED)
        return i;
    return (i & ~maskBits(SIZE_OP, POS_OP)) | (uint32_t(luaP_generalop[op - NUM_OPCODES]) << POS_OP);
}

constexpr Instruction setField(Instruction i, int value, int size, int pos)
{
    return (i & ~maskBits(size, pos)) | ((uint32_t(value) << pos) & maskBits(size, pos));
}
constexpr void SET_OPCODE(Instruction& i, OpCode o) { i = setField(i, o, SIZE_OP, POS_OP); }
constexpr void SETARG_A(Instruction& i, int v) { i = setField(i, v, SIZE_A, POS_A); }
constexpr void SETARG_B(Instruction& i, int v) { i = setField(i, v, SIZE_B, POS_B); }
constexpr void SETARG_C(Instruction& i, int v) { i = setField(i, v, SIZE_C, POS_C); }
constexpr void SETARG_Bx(Instruction& i, int v) { i = setField(i, v, SIZE_Bx, POS_Bx); }
constexpr void SETARG_sBx(Instruction& i, int v) { SETARG_Bx(i, v + MAXARG_sBx); }

constexpr Instruction CREATE_ABC(OpCode o, int a, int b, int c)
{
    return (uint32_t(o) << POS_OP) | (uint32_t(a) << POS_A) | (uint32_t(b) << POS_B) | (uint32_t(c) << POS_C);
}
constexpr Instruction CREATE_ABx(OpCode o, int a, int bx)
{
    return (uint32_t(o) << POS_OP) | (uint32_t(a) << POS_A) | (uint32_t(bx) << POS_Bx);
}

// An RK operand that names a constant.
constexpr bool ISK(int x) { return x >= MAXSTACK; }
constexpr int INDEXK(int x) { return x - MAXSTACK; }

enum OpMode { iABC, iABx, iAsBx };

// Bits of the mode byte above the two format bits.
enum OpModeBit {
    OpModeBreg = 2, // B is a register
    OpModeBrk = 3,  // B is a register or a constant
    OpModeCrk = 4,  // C is a register or a constant
    OpModesetA = 5, // the instruction sets R(A)
    OpModeK = 6,    // Bx is a constant index
    OpModeT = 7,    // a test: the next instruction is a jump
};

inline constexpr uint8_t luaP_opmodes[NUM_OPCODES] = {
    0x24, 0x61, 0x20, 0x24, 0x20, 0x61, 0x34, 0x41, 0x00, 0x18, // MOVE .. SETTABLE
    0x20, 0x34, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, 0x38, // NEWTABLE .. SHR
    0x38, 0x24, 0x24, 0x34, 0x02, 0x98, 0x98, 0x98, 0xA4, 0x00, // POW .. CALL
    0x00, 0x00, 0x02, 0x80, 0x02, 0x01, 0x01, 0x00, 0x21,       // TAILCALL .. CLOSURE
};

constexpr OpMode getOpMode(OpCode o) { return OpMode(luaP_opmodes[o] & 3); }
constexpr bool testOpMode(OpCode o, OpModeBit b) { return (luaP_opmodes[o] & (1u << b)) != 0; }
