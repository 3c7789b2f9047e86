// The verifier of loaded code: hand-built prototypes that pass and fail.
#include <gtest/gtest.h>

#include <vector>

#include "core/script/debug.h"
#include "core/script/function.h"
#include "core/script/memory.h"
#include "core/script/stringtable.h"

namespace {

// Builds small function prototypes by hand, without the compiler, so that the verifier also meets
// code a compiler would not produce. The helpers encode single instructions, and the fixture opens
// a fresh Lua state for each test and wraps an instruction list in a prototype with fixed limits.
// One test varies the instructions against those limits, the other keeps a lone return and varies
// the frame and line-table fields.
Instruction ABC(OpCode o, int a, int b, int c) { return CREATE_ABC(o, a, b, c); }
Instruction ABx(OpCode o, int a, int bx) { return CREATE_ABx(o, a, bx); }
// The field is unsigned, so the jump is stored with MAXARG_sBx added. Offsets count from the next
// instruction: at index 0, an offset of 0 lands on 1, 5 on 6 and -3 on -2.
Instruction AsBx(OpCode o, int a, int sbx) { return CREATE_ABx(o, a, sbx + MAXARG_sBx); }

class TScriptVerifierTest : public ::testing::Test {
protected:
    void SetUp() override { L = lua_open(); }
    void TearDown() override { lua_close(L); }

    // A prototype with 4 registers, a number constant, a string constant
    // and one nested prototype with one upvalue.
    Proto* Make(const std::vector<Instruction>& code)
    {
        Proto* p = luaF_newproto(L);
        // Registers 0 to 3 are valid, so 4 is the first one rejected.
        p->maxstacksize = 4;
        p->sizecode = int(code.size());
        p->code = luaM_newvector<Instruction>(L, p->sizecode);
        for (size_t i = 0; i < code.size(); i++)
            p->code[i] = code[i];
        // Constant 0 is a number and 1 a string, which is why OP_GETGLOBAL fails with 0 and passes
        // with 1. In an RK operand, MAXSTACK + 1 names constant 1, and MAXSTACK + 5 is past the
        // end.
        p->sizek = 2;
        p->k = luaM_newvector<TObject>(L, 2);
        setnvalue(&p->k[0], 1);
        setsvalue(&p->k[1], luaS_new(L, "g"));
        p->sizep = 1;
        p->p = luaM_newvector<Proto*>(L, 1);
        p->p[0] = luaF_newproto(L);
        // One upvalue obliges OP_CLOSURE to be followed by one capture instruction. The nested
        // prototype has no code of its own, yet the closure case passes, so the check does not
        // descend into it.
        p->p[0]->nups = 1;
        return p;
    }

    lua_State* L = nullptr;
};

TEST_F(TScriptVerifierTest, AcceptsAndRejects)
{
    // B holds the number of returned values plus one, so 1 returns nothing; 0 returns everything
    // up to the top.
    const Instruction ret = ABC(OP_RETURN, 0, 1, 0);
    struct {
        const char* what;
        std::vector<Instruction> code;
        int ok;
    } cases[] = {
        {"return only", {ret}, 1},
        {"no final return", {ABC(OP_MOVE, 0, 1, 0)}, 0},
        {"empty", {}, 0},
        {"register beyond the frame", {ABC(OP_MOVE, 4, 0, 0), ret}, 0},
        {"source register beyond the frame", {ABC(OP_MOVE, 0, 9, 0), ret}, 0},
        {"constant in range", {ABx(OP_LOADK, 0, 1), ret}, 1},
        {"constant out of range", {ABx(OP_LOADK, 0, 2), ret}, 0},
        {"RK constant out of range", {ABC(OP_ADD, 0, MAXSTACK + 5, 0), ret}, 0},
        {"global needs a string constant", {ABx(OP_GETGLOBAL, 0, 0), ret}, 0},
        {"global by name", {ABx(OP_GETGLOBAL, 0, 1), ret}, 1},
        {"jump inside", {AsBx(OP_JMP, 0, 0), ret}, 1},
        {"jump out", {AsBx(OP_JMP, 0, 5), ret}, 0},
        {"jump before start", {AsBx(OP_JMP, 0, -3), ret}, 0},
        {"test without jump", {ABC(OP_EQ, 1, 0, 1), ABC(OP_MOVE, 0, 0, 0), ret}, 0},
        {"test with jump", {ABC(OP_EQ, 1, 0, 1), AsBx(OP_JMP, 0, 0), ret}, 1},
        {"upvalue beyond count", {ABC(OP_GETUPVAL, 0, 0, 0), ret}, 0},
        {"closure with capture", {ABx(OP_CLOSURE, 0, 0), ABC(OP_MOVE, 0, 1, 0), ret}, 1},
        {"closure with a bad capture", {ABx(OP_CLOSURE, 0, 0), ABC(OP_LOADNIL, 0, 1, 0), ret}, 0},
        {"closure of a missing prototype", {ABx(OP_CLOSURE, 0, 1), ABC(OP_MOVE, 0, 1, 0), ret}, 0},
        {"open call feeding a return", {ABC(OP_CALL, 0, 1, 0), ABC(OP_RETURN, 0, 0, 0)}, 1},
        {"open call feeding a move", {ABC(OP_CALL, 0, 1, 0), ABC(OP_MOVE, 0, 1, 0), ret}, 0},
        {"call results beyond the frame", {ABC(OP_CALL, 0, 1, 6), ret}, 0},
        {"skip past the end", {ABC(OP_LOADBOOL, 0, 1, 1), ret}, 0},
        {"concat range", {ABC(OP_CONCAT, 0, 2, 1), ret}, 0},
        {"generic loop registers", {ABC(OP_TFORLOOP, 0, 0, 0), AsBx(OP_JMP, 0, -2), ret}, 0},
        {"unknown opcode", {Instruction(45), ret}, 0},
        {"a form only the machine writes", {ABC(OpCode(OP_GETFIELD), 0, 0, MAXSTACK + 1), ret}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(luaG_checkcode(Make(c.code)), c.ok) << c.what;
}

TEST_F(TScriptVerifierTest, FrameLimits)
{
    Proto* p = Make({ABC(OP_RETURN, 0, 1, 0)});
    p->maxstacksize = MAXSTACK + 1;
    EXPECT_EQ(luaG_checkcode(p), 0);
    p->maxstacksize = 2;
    p->numparams = 2;
    // The argument table takes a register after the parameters: 2 + 1 exceeds the frame of 2,
    // while 1 + 1 just fits.
    p->is_vararg = 1;
    EXPECT_EQ(luaG_checkcode(p), 0) << "no room for the argument table";
    p->numparams = 1;
    EXPECT_EQ(luaG_checkcode(p), 1);
    // The code has one instruction. A length of 0, as in the passing check before, means no line
    // table and is accepted.
    p->sizelineinfo = 3;
    EXPECT_EQ(luaG_checkcode(p), 0) << "line table of another length";
    // No line table was allocated, so the length must be 0 again before TearDown closes the state.
    p->sizelineinfo = 0;
}

} // namespace
