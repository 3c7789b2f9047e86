/*
 * Checks the binary chunk format by compiling Lua source, dumping it to bytes and loading those
 * bytes again, whole, byte-swapped, stripped or damaged. Describe turns prototypes into text so
 * that two of them at different addresses can be compared. ByteOrderSwapper and NestedFunctions
 * walk or build chunks by hand and must follow the layout of the dumper and loader: a 22-byte
 * header, then the main function, whose nested functions come before its own code. That code
 * therefore ends the chunk, and tests find instructions by counting back from the end. The
 * expected bytes assume a little-endian machine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/script/lualib.h"
#include "tests/core/script/compilerfixture.h"
#include "tests/core/script/disassembler.h"

namespace {

// The source mixes items that a chunk stores in different ways: an upvalue, varargs, a nested
// function two levels down, narrow and wide strings, negative and very large numbers, and table
// size hints.
const char* const kRichSource =
    "local a, b = 1, 'two'\n"
    "local w = L\"ab\\x263A\"\n"
    "local function f(x, ...)\n"
    "  local function g() return a + x end\n"
    "  return g, arg.n, nil\n"
    "end\n"
    "t = {&2 & 3; 0.5, -7, w, b; k = 1e300}\n"
    "return f, a & 0xF0 | 3 ^ 5, b .. 'x'\n";

// Everything a prototype carries, as text, nested functions included.
std::string Describe(const Proto* f)
{
    std::string text = "source " + std::string(f->source->str()) + " line " + std::to_string(f->lineDefined)
        + " nups " + std::to_string(f->nups) + " params " + std::to_string(f->numparams) + " vararg "
        + std::to_string(f->is_vararg) + " stack " + std::to_string(f->maxstacksize) + "\nlines";
    for (int i = 0; i < f->sizelineinfo; ++i)
        text += " " + std::to_string(f->lineinfo[i]);
    text += "\nlocals";
    for (int i = 0; i < f->sizelocvars; ++i)
        text += " " + std::string(f->locvars[i].varname->str()) + "@" + std::to_string(f->locvars[i].startpc) + "-"
            + std::to_string(f->locvars[i].endpc);
    text += "\nupvalues";
    for (int i = 0; i < f->sizeupvalues; ++i)
        text += " " + std::string(f->upvalues[i]->str());
    text += "\nconstants";
    for (int i = 0; i < f->sizek; ++i)
        text += " " + ConstantText(&f->k[i]);
    text += "\n" + Disassemble(f);
    for (int i = 0; i < f->sizep; ++i)
        text += "{\n" + Describe(f->p[i]) + "}\n";
    return text;
}

// Rewrites a little-endian chunk in big-endian byte order, walking its layout.
class ByteOrderSwapper {
public:
    explicit ByteOrderSwapper(std::string chunk)
        : mChunk(std::move(chunk))
    {
    }

    std::string Swap()
    {
        // Byte 5 is the byte order flag, 1 for little-endian and 0 for big-endian. The signature,
        // version and field sizes are single bytes and need no change, so the walk starts at
        // offset 14 with the test number.
        mChunk[5] = 0;
        mAt = 14;
        Reverse(8); // test number
        Function();
        return mChunk;
    }

private:
    void Reverse(size_t n)
    {
        std::reverse(mChunk.begin() + long(mAt), mChunk.begin() + long(mAt + n));
        mAt += n;
    }
    uint32_t Count()
    {
        // The count is read before its bytes are reversed, because the host needs it in its own
        // order. Read afterwards, a count of 2 would come out as 33554432.
        uint32_t n;
        std::memcpy(&n, mChunk.data() + mAt, 4);
        Reverse(4);
        return n;
    }
    // Count moves mAt past the length before the sum is stored, as C++17 evaluates the right side
    // of += first. A string such as "ab" has length 3 with its closing zero, so mAt advances by 4
    // + 3 = 7. A length of 0 has no bytes after it.
    void String() { mAt += Count(); }
    // The steps must keep the order in which the chunk stores them, since one skipped or misplaced
    // item shifts every later offset. Each loop calls Count once, in its initializer; a second
    // call would reverse the bytes that follow the count.
    void Function()
    {
        String();   // source
        Reverse(4); // line defined
        mAt += 4;   // nups, params, vararg, stack
        for (uint32_t n = Count(); n > 0; --n)
            Reverse(4); // lines
        for (uint32_t n = Count(); n > 0; --n) {
            String();
            Reverse(4);
            Reverse(4);
        }
        for (uint32_t n = Count(); n > 0; --n)
            String();
        for (uint32_t n = Count(); n > 0; --n) {
            // The tag byte decides what follows: 3 is a number of eight bytes, 4 a narrow string
            // and 9 a wide string. Other tags, such as nil, have no data.
            switch (mChunk[mAt++]) {
            case 3: Reverse(8); break;
            case 4: String(); break;
            case 9:
                // The count of a wide string is in units and includes the closing zero unit. Each
                // unit is swapped by itself, so the order of the characters stays.
                for (uint32_t units = Count(); units > 0; --units)
                    Reverse(2);
                break;
            default: break;
            }
        }
        for (uint32_t n = Count(); n > 0; --n)
            Function();
        for (uint32_t n = Count(); n > 0; --n)
            Reverse(4);
    }

    std::string mChunk;
    size_t mAt = 0;
};

std::string Int(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// A function with no debug information whose only instruction is a return,
// nesting depth further functions of its kind.
std::string NestedFunctions(int depth, bool main = true)
{
    // The main function carries the source name "t" with its closing zero, while nested ones store
    // length 0 and take over the source of the main function.
    std::string f = main ? Int(2) + std::string("t", 2) : Int(0);
    // After the line number come one byte each for upvalues, parameters, vararg flag and stack
    // size 2, then empty lists of lines, locals, upvalue names and constants.
    f += Int(0) + std::string("\0\0\0\2", 4) + Int(0) + Int(0) + Int(0) + Int(0);
    f += Int(depth > 0 ? 1 : 0);
    if (depth > 0)
        f += NestedFunctions(depth - 1, false);
    // The code follows the nested functions, so it can be appended only after the recursion: a
    // count of 1 and the return instruction.
    return f + Int(1) + Int(int32_t(CREATE_ABC(OP_RETURN, 0, 1, 0)));
}

using Chunk = CompilerFixture;

TEST_F(Chunk, DumpAndLoadKeepEverything)
{
    const Proto* f = Load(kRichSource, "@scripts/rich.lua");
    ASSERT_NE(f, nullptr) << mError;
    std::string original = Describe(f);
    std::string chunk = Dump();
    // The 22 bytes are the signature, the version, the byte order flag, eight field sizes and the
    // eight-byte test number.
    EXPECT_EQ(chunk.substr(0, 22), std::string("\033Lua\x50\x01\x04\x04\x04\x06\x08\x09\x09\x08\xB6\x09\x93\x68\xE7\xF5\x7D\x41", 22));

    // The name given here must not appear in the result, because the chunk brings its own source
    // name and Describe includes it.
    const Proto* loaded = Load(chunk, "=loaded");
    ASSERT_NE(loaded, nullptr) << mError;
    EXPECT_EQ(Describe(loaded), original);
    // Nested functions were written without a source and share the main one.
    ASSERT_EQ(loaded->sizep, 1);
    EXPECT_EQ(loaded->p[0]->source, loaded->source);
    // Dumping the loaded function gives the same bytes again, so nothing is lost or reordered in a
    // round trip.
    EXPECT_EQ(Dump(), chunk);
}

// Loaded code runs in the machine's specialized forms, and is written and
// read back as the compiler made it.
TEST_F(Chunk, SpecializedCodeIsStoredAsCompiled)
{
    const Proto* f = Load("local t, x = {}, math.pi t.a = x + 1 t.a = t.a + 1 t.b = x + x t.c = t.a - t.b / 2 if x < 2 then t:m(x) end local function g(y) local z = x return z + y end return t.a");
    ASSERT_NE(f, nullptr) << mError;
    std::vector<Instruction> running(f->code, f->code + f->sizecode);
    // Opcodes from NUM_OPCODES upwards exist only in running code; a stored chunk must not contain
    // them.
    auto specialized = [](Instruction i) { return GET_OPCODE(i) >= NUM_OPCODES; };
    EXPECT_EQ(std::count_if(running.begin(), running.end(), specialized), 19) << Disassemble(f);
    std::string chunk = Dump();
    for (size_t i = 0; i < running.size(); i++) {
        Instruction stored;
        // Instruction i of n lies 4 * (n - i) bytes before the end, so the last one starts 4 bytes
        // before it. The copy through memcpy avoids a misaligned read.
        std::memcpy(&stored, chunk.data() + chunk.size() - 4 * (running.size() - i), 4);
        EXPECT_EQ(stored, luaP_stored(running[i])) << i;
        EXPECT_FALSE(specialized(stored)) << i;
    }
    const Proto* loaded = Load(chunk, "=loaded");
    ASSERT_NE(loaded, nullptr) << mError;
    // The loader specializes the stored code again and must arrive at exactly the instructions
    // that the compiler left in memory.
    EXPECT_TRUE(std::equal(running.begin(), running.end(), loaded->code, loaded->code + loaded->sizecode));
    // The nested function's sum is returned by one form, stored as the addition.
    const Proto* g = f->p[0];
    EXPECT_EQ(std::count_if(g->code, g->code + g->sizecode, [](Instruction i) { return int(GET_OPCODE(i)) == OP_ADDREGRETURN; }), 1)
        << Disassemble(g);
    EXPECT_TRUE(std::equal(g->code, g->code + g->sizecode, loaded->p[0]->code, loaded->p[0]->code + loaded->p[0]->sizecode));
}

TEST_F(Chunk, ComparisonsTestedAgainstOtherValuesRunAsStored)
{
    // A chunk may test a comparison's result against a value other than 0 or
    // 1, which it never equals: the jump after it is never taken.
    const Proto* f = Load("local a, b, c if n < 2 then return 'then' end return 'else'");
    ASSERT_NE(f, nullptr) << mError;
    const auto compare = std::find_if(f->code, f->code + f->sizecode, [](Instruction i) { return int(GET_OPCODE(i)) == OP_LTNUM; });
    ASSERT_NE(compare, f->code + f->sizecode) << Disassemble(f);
    std::string chunk = Dump();
    // The instruction keeps its index in the stored code, so its place is counted back from the
    // end of the chunk.
    const size_t at = chunk.size() - 4 * size_t(f->code + f->sizecode - compare);
    Instruction stored;
    std::memcpy(&stored, chunk.data() + at, 4);
    ASSERT_EQ(GETARG_A(stored), 0);
    // A comparison skips the jump after it when its result differs from A. With A = 0 a false
    // result takes the jump to the else part; with A = 2 neither 0 nor 1 matches, so the jump is
    // skipped in both cases.
    SETARG_A(stored, 2);
    std::memcpy(chunk.data() + at, &stored, 4);
    // 5 is the telling value: 5 < 2 is false and would give 'else' in the unpatched chunk, while 1
    // gives 'then' either way.
    for (double n : {1.0, 5.0}) {
        lua_pushnumber(L, n);
        lua_setglobal(L, "n");
        ASSERT_NE(Load(chunk, "=patched"), nullptr) << mError;
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        EXPECT_STREQ(lua_tostring(L, -1), "then") << n;
        lua_pop(L, 1);
    }
}

TEST_F(Chunk, ReloadedFunctionsBehaveTheSame)
{
    // The loop skips 2, so inc runs four times and reaches 12, and the final call returns 15. The
    // number part is 0x1234 & 0xF0 = 48, combined by | with 5 ^ 3, which counts as an exclusive or
    // here and gives 6: 48 | 6 = 54.
    const std::string source =
        "local function counter(step) local c = 0 return function() c = c + step return c end end\n"
        "local inc, out = counter(3), {}\n"
        "for i = 1, 5 do if i == 2 then continue end inc() table.insert(out, i) end\n"
        "return inc() .. ':' .. table.concat(out, ',') .. ':' .. (n & 0xF0 | 5 ^ 3) .. ':' .. type(L\"w\")\n";
    auto run = [&](const std::string& chunk) {
        if (Load(chunk) == nullptr)
            return "error: " + mError;
        int status = lua_pcall(L, 0, 1, 0);
        std::string result = lua_tostring(L, -1);
        lua_pop(L, 1);
        return status == 0 ? result : "error: " + result;
    };
    // The script needs type and the table functions, so both libraries are opened before either
    // run.
    luaopen_base(L);
    luaopen_table(L);
    lua_pushnumber(L, 0x1234);
    lua_setglobal(L, "n");
    ASSERT_NE(Load(source), nullptr) << mError;
    std::string chunk = Dump();
    EXPECT_EQ(run(source), "15:1,3,4,5:54:wstring");
    EXPECT_EQ(run(chunk), "15:1,3,4,5:54:wstring");
}

TEST_F(Chunk, BigEndianChunksLoad)
{
    ASSERT_NE(Load(kRichSource, "@scripts/rich.lua"), nullptr) << mError;
    std::string little = Dump();
    std::string original = Describe(Load(little));
    std::string big = ByteOrderSwapper(little).Swap();
    // Guards against a swapper that changes nothing, which would let the comparison below pass
    // without testing big-endian input.
    ASSERT_NE(big, little);
    const Proto* loaded = Load(big);
    ASSERT_NE(loaded, nullptr) << mError;
    EXPECT_EQ(Describe(loaded), original);
}

TEST_F(Chunk, WideStringConstants)
{
    ASSERT_NE(Load("return L\"ab\""), nullptr) << mError;
    std::string chunk = Dump();
    // The pattern is tag 9, a count of 3 units, then 'a', 'b' and the closing zero, low byte
    // first: 1 + 4 + 6 = 11 bytes. The loaded length of 2 leaves out the closing unit.
    EXPECT_NE(chunk.find(std::string("\x09\x03\0\0\0a\0b\0\0\0", 11)), std::string::npos);
    const Proto* loaded = Load(chunk);
    ASSERT_NE(loaded, nullptr) << mError;
    ASSERT_EQ(loaded->sizek, 1);
    EXPECT_EQ(ttype(&loaded->k[0]), LUA_TWSTRING);
    EXPECT_EQ(tsvalue(&loaded->k[0])->len, 2u);
}

TEST_F(Chunk, StrippedChunksCarryNoDebugInformation)
{
    ASSERT_NE(Load(kRichSource, "@scripts/rich.lua"), nullptr) << mError;
    std::string stripped = Dump(true);
    EXPECT_LT(stripped.size(), Dump().size());
    const Proto* loaded = Load(stripped, "=embedded");
    ASSERT_NE(loaded, nullptr) << mError;
    // Without a stored source the function gets this fixed name, not the "=embedded" passed to
    // Load.
    EXPECT_STREQ(loaded->source->str(), "=(none)");
    EXPECT_EQ(loaded->sizelineinfo, 0);
    EXPECT_EQ(loaded->sizelocvars, 0);
    EXPECT_EQ(loaded->p[0]->source, loaded->source);
    EXPECT_EQ(loaded->p[0]->sizeupvalues, 0);
    EXPECT_EQ(Disassemble(loaded->p[0]), Disassemble(Load(kRichSource)->p[0]));
}

TEST_F(Chunk, DamagedHeadersAreRejected)
{
    ASSERT_NE(Load("return 1"), nullptr) << mError;
    const std::string good = Dump();
    struct {
        // The offset is a position in the header: 0 to 3 signature, 4 version, 5 byte order, 6 to
        // 13 sizes, 14 to 21 test number. Each case changes one byte of a fresh copy, so a single
        // check fails at a time.
        size_t offset;
        char value;
        const char* message;
    } cases[] = {
        {1, 'l', "bad signature in t"},
        {4, 0x51, "t too new: read version 5.1; expected at most 5.0"},
        {4, 0x40, "t too old: read version 4.0; expected at least 5.0"},
        {6, 8, "virtual machine mismatch in t: size of int is 4 but read 8"},
        {7, 8, "virtual machine mismatch in t: size of size_t is 4 but read 8"},
        {8, 2, "virtual machine mismatch in t: size of Instruction is 4 but read 2"},
        {9, 7, "virtual machine mismatch in t: size of OP is 6 but read 7"},
        {12, 8, "virtual machine mismatch in t: size of C is 9 but read 8"},
        {13, 4, "virtual machine mismatch in t: size of number is 8 but read 4"},
        {21, 0x42, "unknown number format in t"},
    };
    for (const auto& c : cases) {
        std::string chunk = good;
        chunk[c.offset] = c.value;
        EXPECT_EQ(LoadError(chunk), c.message) << c.offset;
    }
    // A chunk name that itself begins with the signature is shown as "binary string", which keeps
    // raw bytes out of the message.
    EXPECT_EQ(LoadError(good.substr(0, 1) + "XYZ", "\033Lua"), "bad signature in binary string");
    EXPECT_EQ(LoadError(good.substr(0, 10), "@x.lc"), "unexpected end of file in x.lc");
}

TEST_F(Chunk, DamagedFunctionsAreRejected)
{
    const Proto* f = Load("local u; function f() return u end return 1.5");
    ASSERT_NE(f, nullptr) << mError;
    const size_t codeSize = size_t(f->sizecode);
    const std::string good = Dump();
    // Every cut short chunk ends early, whatever item the cut falls in.
    for (size_t n = 1; n < good.size(); ++n)
        EXPECT_EQ(LoadError(good.substr(0, n)), "unexpected end of file in t") << n;
    EXPECT_EQ(LoadError(good), "");

    // The function starts right after the header with a four-byte length and three bytes of source
    // name, closing zero included, which puts the line number at offset 29.
    const size_t source = 22, lineDefined = source + 4 + 3;
    // As many bytes are overwritten as are given, so the offsets of all other items stay valid.
    auto patched = [&](size_t offset, const std::string& bytes) {
        std::string chunk = good;
        chunk.replace(offset, bytes.size(), bytes);
        return LoadError(chunk);
    };
    EXPECT_EQ(patched(lineDefined, Int(-1)), "bad integer in t");
    // A size far beyond the input fails at its end without reserving the size.
    EXPECT_EQ(patched(source, Int(-16)), "unexpected end of file in t");
    // The pattern is the number tag and the eight bytes of 1.5, so the match starts at the tag,
    // which the next patch replaces.
    size_t number = good.rfind(std::string("\x03\0\0\0\0\0\0\xF8\x3F", 9));
    ASSERT_NE(number, std::string::npos);
    EXPECT_EQ(patched(number, "\x07"), "bad constant type (7) in t");
    // The nested function has no locals, then one upvalue name.
    size_t names = good.find(Int(0) + Int(1) + Int(2) + std::string("u", 2));
    ASSERT_NE(names, std::string::npos);
    // Skips the zero count of locals, so that names points at the count of upvalue names, which is
    // then raised above the declared one.
    names += 4;
    EXPECT_EQ(patched(names, Int(2)), "bad nupvalues in t: read 2; expected 1");
    // Counts beyond the input end it early too.
    size_t code = good.size() - 4 * codeSize - 4; // the main function's code count
    EXPECT_EQ(patched(code, Int(0x7FFFFFFF)), "unexpected end of file in t");
    // The code checker rejects what the machine must not run.
    std::string badReturn = good;
    // Bx holds the jump distance plus MAXARG_sBx, so this encodes a jump of 100 instructions
    // forward, past the end of the function.
    Instruction jump = CREATE_ABx(OP_JMP, 0, MAXARG_sBx + 100);
    badReturn.replace(good.size() - 4, 4, std::string(reinterpret_cast<const char*>(&jump), 4));
    EXPECT_EQ(LoadError(badReturn), "bad code in t");
    // The main function's closure has no upvalues, whatever it declares, so
    // one that declares any is refused, with or without code that uses them.
    const size_t nups = lineDefined + 4;
    EXPECT_EQ(patched(nups, "\xF8"), "bad code in t");
    for (OpCode op : {OP_GETUPVAL, OP_SETUPVAL}) {
        std::string chunk = good;
        chunk[nups] = '\xF8';
        // Index 200 lies below the 248 upvalues that 0xF8 declares, so the index alone is no
        // reason to refuse the chunk.
        Instruction use = CREATE_ABC(op, 0, 200, 0);
        chunk.replace(good.size() - 8, 4, std::string(reinterpret_cast<const char*>(&use), 4));
        EXPECT_EQ(LoadError(chunk), "bad code in t") << op;
    }
}

TEST_F(Chunk, AbsentStringsReadAsEmpty)
{
    ASSERT_NE(Load("local x = 1 return 'a'"), nullptr) << mError;
    std::string chunk = Dump();
    size_t constant = chunk.find("\x04" + Int(2) + std::string("a", 2));
    ASSERT_NE(constant, std::string::npos);
    // Length 0 stands for no string at all, whereas an empty string has length 1 for its closing
    // zero. The entry shrinks from 7 bytes to 5, which is fine because the chunk stores no
    // offsets.
    chunk.replace(constant, 7, "\x04" + Int(0));
    size_t local = chunk.find(Int(2) + std::string("x", 2));
    ASSERT_NE(local, std::string::npos);
    chunk.replace(local, 6, Int(0));
    const Proto* loaded = Load(chunk);
    ASSERT_NE(loaded, nullptr) << mError;
    // Constant 0 is the number 1 assigned to x, so the string is constant 1.
    EXPECT_EQ(ConstantText(&loaded->k[1]), "\"\"");
    EXPECT_STREQ(loaded->locvars[0].varname->str(), "");
}

TEST_F(Chunk, NestingDepthIsBounded)
{
    const std::string header = std::string("\033Lua\x50\x01\x04\x04\x04\x06\x08\x09\x09\x08\xB6\x09\x93\x68\xE7\xF5\x7D\x41", 22);
    // The main function counts as a level: 199 nested functions make 200 levels, the deepest
    // accepted, and one more is refused.
    EXPECT_EQ(LoadError(header + NestedFunctions(199)), "");
    EXPECT_EQ(LoadError(header + NestedFunctions(200)), "bad code in t");
}

} // namespace
