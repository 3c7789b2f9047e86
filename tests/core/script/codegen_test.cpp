#include <gtest/gtest.h>

#include <string>

#include "tests/core/script/compilerfixture.h"
#include "tests/core/script/disassembler.h"

namespace {

struct ListingCase {
    const char* source;
    const char* listing;
};

class CodeGenerator : public CompilerFixture {
protected:
    void ExpectListings(std::initializer_list<ListingCase> cases)
    {
        for (const auto& c : cases)
            EXPECT_EQ(Listing(c.source), c.listing) << c.source;
    }
};

// The tail of a listing, from its first line that starts with prefix.
std::string From(const std::string& listing, const std::string& prefix)
{
    size_t at = listing.find(prefix);
    return at == std::string::npos ? listing : listing.substr(at);
}

TEST_F(CodeGenerator, OperatorsAndConstantOperands)
{
    ExpectListings({
        {"local a; local b = a & 0xFF",
         "[0] LOADNIL 0 0\n"
         "[1] BAND 1 0 250 ; 255\n"
         "[2] RETURN 0 1\n"},
        // Negating a number constant folds; nothing else does.
        {"local a, b; a = -5; a = -b; a = 2 ^ 3",
         "[0] LOADNIL 0 1\n"
         "[1] LOADK 0 1 ; -5\n"
         "[2] UNM 0 1\n"
         "[3] POW 0 252 253 ; 2 3\n"
         "[4] RETURN 0 1\n"},
        {"local a, b; a = not nil; a = not b; a = not 1",
         "[0] LOADNIL 0 1\n"
         "[1] LOADBOOL 0 1 0\n"
         "[2] NOT 0 1\n"
         "[3] LOADBOOL 0 0 0\n"
         "[4] RETURN 0 1\n"},
        // ~= tests equality with A = 0; > and >= swap their operands.
        {"local a, b, c; c = a ~= b; c = a > b; if a >= b then end",
         "[0] LOADNIL 0 2\n"
         "[1] EQ 0 0 1\n"
         "[2] JMP 1 ; to 4\n"
         "[3] LOADBOOL 2 0 1\n"
         "[4] LOADBOOL 2 1 0\n"
         "[5] LT 1 1 0\n"
         "[6] JMP 1 ; to 8\n"
         "[7] LOADBOOL 2 0 1\n"
         "[8] LOADBOOL 2 1 0\n"
         "[9] LE 0 1 0\n"
         "[10] JMP 0 ; to 11\n"
         "[11] RETURN 0 1\n"},
        // A test of a 'not' tests its operand with the inverted sense.
        {"if not a then b() end",
         "[0] GETGLOBAL 0 0 ; \"a\"\n"
         "[1] TEST 0 0 1\n"
         "[2] JMP 2 ; to 5\n"
         "[3] GETGLOBAL 0 1 ; \"b\"\n"
         "[4] CALL 0 1 1\n"
         "[5] RETURN 0 1\n"},
        {"local x = 1 x = L\"ab\" .. 'c' .. x",
         "[0] LOADK 0 0 ; 1\n"
         "[1] LOADK 1 1 ; L\"ab\"\n"
         "[2] LOADK 2 2 ; \"c\"\n"
         "[3] MOVE 3 0\n"
         "[4] CONCAT 0 1 3\n"
         "[5] RETURN 0 1\n"},
        // Two adjacent nil loads merge.
        {"local a; local b, c; local d = 1",
         "[0] LOADNIL 0 2\n"
         "[1] LOADK 3 0 ; 1\n"
         "[2] RETURN 0 1\n"},
    });
}

TEST_F(CodeGenerator, Priorities)
{
    // a + b & c is a + (b & c); -a & b is (-a) & b; a & b ^ c is a & (b ^ c);
    // ^ is right associative; the bit operators share one level, left to right.
    ExpectListings({
        {"local a, b, c, d; d = a + b & c; d = -a & b; d = a & b ^ c; d = a ^ b ^ c; d = a << b | c >> 1",
         "[0] LOADNIL 0 3\n"
         "[1] BAND 4 1 2\n"
         "[2] ADD 3 0 4\n"
         "[3] UNM 4 0\n"
         "[4] BAND 3 4 1\n"
         "[5] POW 4 1 2\n"
         "[6] BAND 3 0 4\n"
         "[7] POW 4 1 2\n"
         "[8] POW 3 0 4\n"
         "[9] SHL 4 0 1\n"
         "[10] BOR 4 4 2\n"
         "[11] SHR 3 4 250 ; 1\n"
         "[12] RETURN 0 1\n"},
        {"local a, b, c, d; d = a .. b == c * -d",
         "[0] LOADNIL 0 3\n"
         "[1] MOVE 4 0\n"
         "[2] MOVE 5 1\n"
         "[3] CONCAT 4 4 5\n"
         "[4] UNM 5 3\n"
         "[5] MUL 5 2 5\n"
         "[6] EQ 1 4 5\n"
         "[7] JMP 1 ; to 9\n"
         "[8] LOADBOOL 3 0 1\n"
         "[9] LOADBOOL 3 1 0\n"
         "[10] RETURN 0 1\n"},
    });
}

TEST_F(CodeGenerator, ConstantsBeyondTheOperandRangeGoThroughRegisters)
{
    auto source = [](int constants) {
        std::string text = "local a\n";
        for (int i = 1; i <= constants; ++i)
            text += "a = " + std::to_string(i) + "\n";
        return text + "a = a + 0.5\n";
    };
    // Constant 261 is the last an operand can name.
    EXPECT_EQ(From(Listing(source(261)), "[262]"), "[262] ADD 0 0 511 ; 0.5\n[263] RETURN 0 1\n");
    EXPECT_EQ(From(Listing(source(262)), "[263]"), "[263] LOADK 1 262 ; 0.5\n[264] ADD 0 0 1\n[265] RETURN 0 1\n");
}

TEST_F(CodeGenerator, TableConstructors)
{
    ExpectListings({
        {"local t = {&10 & 4}; t = {&0}; t = {}; t = {1, 2, x = 3, [4] = 5; f()}",
         "[0] NEWTABLE 0 4 4\n"
         "[1] NEWTABLE 1 0 0\n"
         "[2] MOVE 0 1\n"
         "[3] NEWTABLE 1 0 0\n"
         "[4] MOVE 0 1\n"
         "[5] NEWTABLE 1 3 2\n"
         "[6] LOADK 2 0 ; 1\n"
         "[7] LOADK 3 1 ; 2\n"
         "[8] SETTABLE 1 252 253 ; \"x\" 3\n"
         "[9] SETTABLE 1 254 255 ; 4 5\n"
         "[10] GETGLOBAL 4 6 ; \"f\"\n"
         "[11] CALL 4 1 0\n"
         "[12] SETLISTO 1 2\n"
         "[13] MOVE 0 1\n"
         "[14] RETURN 0 1\n"},
        // Hints only ever enlarge the sizes; a list of 100 encodes as 7 * 2^4.
        {"local t = {&1 &2; 1, 2, 3, a = 1, b = 2}",
         "[0] NEWTABLE 0 3 2\n"
         "[1] LOADK 1 0 ; 1\n"
         "[2] LOADK 2 1 ; 2\n"
         "[3] LOADK 3 2 ; 3\n"
         "[4] SETTABLE 0 253 250 ; \"a\" 1\n"
         "[5] SETTABLE 0 254 251 ; \"b\" 2\n"
         "[6] SETLIST 0 2\n"
         "[7] RETURN 0 1\n"},
        {"local t = {&3 & 100;}",
         "[0] NEWTABLE 0 39 2\n"
         "[1] RETURN 0 1\n"},
        // Hints beyond the int range saturate; the table itself then fails to grow that large.
        {"local t = {&1e300 & 1e300}",
         "[0] NEWTABLE 0 236 31\n"
         "[1] RETURN 0 1\n"},
    });
    // Items are stored 32 at a time.
    std::string items;
    for (int i = 0; i < 33; ++i)
        items += "0,";
    EXPECT_EQ(From(Listing("local t = {" + items + "}"), "[33]"),
              "[33] SETLIST 0 31\n[34] LOADK 1 0 ; 0\n[35] SETLIST 0 32\n[36] RETURN 0 1\n");
}

TEST_F(CodeGenerator, LoopsAndTheirContinuePoints)
{
    ExpectListings({
        // The condition moves after the body and is the continue point; the
        // captured local is closed before the continue jump.
        {"while a do local x = 1; local f = function() return x end; if b then continue end; g() end",
         "[0] JMP 11 ; to 12\n"
         "[1] LOADK 0 1 ; 1\n"
         "[2] CLOSURE 1 0\n"
         "[3] MOVE 0 0\n"
         "[4] GETGLOBAL 2 2 ; \"b\"\n"
         "[5] TEST 2 2 0\n"
         "[6] JMP 2 ; to 9\n"
         "[7] CLOSE 0\n"
         "[8] JMP 3 ; to 12\n"
         "[9] GETGLOBAL 2 3 ; \"g\"\n"
         "[10] CALL 2 1 1\n"
         "[11] CLOSE 0\n"
         "[12] GETGLOBAL 0 0 ; \"a\"\n"
         "[13] TEST 0 0 1\n"
         "[14] JMP -14 ; to 1\n"
         "[15] RETURN 0 1\n"},
        // continue in repeat goes to the until condition.
        {"repeat local x; if a then continue end until b",
         "[0] LOADNIL 0 0\n"
         "[1] GETGLOBAL 1 0 ; \"a\"\n"
         "[2] TEST 1 1 0\n"
         "[3] JMP 1 ; to 5\n"
         "[4] JMP 0 ; to 5\n"
         "[5] GETGLOBAL 0 1 ; \"b\"\n"
         "[6] TEST 0 0 0\n"
         "[7] JMP -8 ; to 0\n"
         "[8] RETURN 0 1\n"},
        // break 2 leaves the for loop from the while loop inside it.
        {"for i = 1, 3 do while a do break 2 end end",
         "[0] LOADK 0 0 ; 1\n"
         "[1] LOADK 1 1 ; 3\n"
         "[2] LOADK 2 0 ; 1\n"
         "[3] SUB 0 0 2\n"
         "[4] JMP 5 ; to 10\n"
         "[5] JMP 1 ; to 7\n"
         "[6] JMP 4 ; to 11\n"
         "[7] GETGLOBAL 3 2 ; \"a\"\n"
         "[8] TEST 3 3 1\n"
         "[9] JMP -4 ; to 6\n"
         "[10] FORLOOP 0 -6 ; to 5\n"
         "[11] RETURN 0 1\n"},
        // continue in a generic for goes to the loop instruction.
        {"for k, v in pairs(t) do if k then continue end end",
         "[0] GETGLOBAL 0 0 ; \"pairs\"\n"
         "[1] GETGLOBAL 1 1 ; \"t\"\n"
         "[2] CALL 0 2 5\n"
         "[3] TFORPREP 0 3 ; to 7\n"
         "[4] TEST 2 2 0\n"
         "[5] JMP 1 ; to 7\n"
         "[6] JMP 0 ; to 7\n"
         "[7] TFORLOOP 0 1\n"
         "[8] JMP -5 ; to 4\n"
         "[9] RETURN 0 1\n"},
        // continue 2 in a for loop inside repeat goes to the until condition,
        // closing what the inner loop declared.
        {"repeat for i = 1, 2 do continue 2 end until a",
         "[0] LOADK 0 0 ; 1\n"
         "[1] LOADK 1 1 ; 2\n"
         "[2] LOADK 2 0 ; 1\n"
         "[3] SUB 0 0 2\n"
         "[4] JMP 2 ; to 7\n"
         "[5] CLOSE 0\n"
         "[6] JMP 1 ; to 8\n"
         "[7] FORLOOP 0 -3 ; to 5\n"
         "[8] GETGLOBAL 0 2 ; \"a\"\n"
         "[9] TEST 0 0 0\n"
         "[10] JMP -11 ; to 0\n"
         "[11] RETURN 0 1\n"},
        // do-blocks and if-blocks are no loops.
        {"while a do do break end end",
         "[0] JMP 1 ; to 2\n"
         "[1] JMP 3 ; to 5\n"
         "[2] GETGLOBAL 0 0 ; \"a\"\n"
         "[3] TEST 0 0 1\n"
         "[4] JMP -4 ; to 1\n"
         "[5] RETURN 0 1\n"},
    });
}

TEST_F(CodeGenerator, MultiLevelJumpsCloseLocalsCapturedByLaterCode)
{
    // The closure after 'break 2' may already have captured x in an earlier
    // pass of the inner loop, so x is closed before leaving.
    EXPECT_EQ(Listing("while a do local x; while b do if c then break 2 end; f = function() return x end end end"),
              "[0] JMP 14 ; to 15\n"
              "[1] LOADNIL 0 0\n"
              "[2] JMP 8 ; to 11\n"
              "[3] GETGLOBAL 1 2 ; \"c\"\n"
              "[4] TEST 1 1 0\n"
              "[5] JMP 2 ; to 8\n"
              "[6] CLOSE 0\n"
              "[7] JMP 10 ; to 18\n"
              "[8] CLOSURE 1 0\n"
              "[9] MOVE 0 0\n"
              "[10] SETGLOBAL 1 3 ; \"f\"\n"
              "[11] GETGLOBAL 1 1 ; \"b\"\n"
              "[12] TEST 1 1 1\n"
              "[13] JMP -11 ; to 3\n"
              "[14] CLOSE 0\n"
              "[15] GETGLOBAL 0 0 ; \"a\"\n"
              "[16] TEST 0 0 1\n"
              "[17] JMP -17 ; to 1\n"
              "[18] RETURN 0 1\n");
}

} // namespace
