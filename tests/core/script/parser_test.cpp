/*
 * Compiles small or generated sources and checks either the exact error text or the function
 * prototype that comes out. Tests of failures compare the result of LoadError, which is empty for
 * a source that compiles; the others take a prototype from Load and read its fields or its
 * disassembly, with mError shown when there is none. The limit tests build their sources by
 * repetition to land just past a bound.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/core/script/compilerfixture.h"
#include "tests/core/script/disassembler.h"

namespace {

// Separators in text follow the last copy too, so callers add the final item themselves:
// Repeat("a, ", 200) + "a" is 201 names. A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int n)
{
    std::string result;
    for (int i = 0; i < n; ++i)
        result += text;
    return result;
}

using Parser = CompilerFixture;

TEST_F(Parser, SyntaxErrorTexts)
{
    struct {
        // A function body starts with no loops of its own, so a break inside it can't reach a loop
        // around the function. Among parameters `...' takes a place as well: 100 names and the
        // dots already exceed the limit of 100.
        std::string source;
        // The number after the chunk name is the line where parsing stopped. A missing closer
        // names its opener only when that stands on an earlier line.
        std::string message;
    } cases[] = {
        {"f(1", "t:1: `)' expected near `<eof>'"},
        {"x = {1, 2", "t:1: `}' expected near `<eof>'"},
        {"if x then\n", "t:2: `end' expected (to close `if' at line 1) near `<eof>'"},
        {"f(\n1", "t:2: `)' expected (to close `(' at line 1) near `<eof>'"},
        {"repeat\nx()\n", "t:3: `until' expected (to close `repeat' at line 1) near `<eof>'"},
        {"local 1", "t:1: <name> expected near `1'"},
        {"x = a.'b'", "t:1: <name> expected near `'b''"},
        {"function f(a, 1) end", "t:1: <name> or `...' expected near `1'"},
        {"= 1", "t:1: unexpected symbol near `='"},
        {"x = \xC8", "t:1: unexpected symbol near `\xC8'"},
        {"a:b 1", "t:1: function arguments expected near `1'"},
        {"f\n(g)()", "t:2: ambiguous syntax (function call x new statement) near `('"},
        {"x", "t:1: `=' expected near `<eof>'"},
        {"(x) = 1", "t:1: syntax error near `='"},
        {"f() + 1", "t:1: unexpected symbol near `+'"},
        {"for a b", "t:1: `=' or `in' expected near `b'"},
        {"return 1 2", "t:1: <eof> expected near `2'"},
        {"end", "t:1: <eof> expected near `end'"},
        {"while " + Repeat("a and ", 40) + "a do end", "t:1: `while' condition too complex near `do'"},
        {"x = " + Repeat("(", 201) + "1" + Repeat(")", 201), "t:1: too many syntax levels near `('"},
        {"break", "t:1: no loop to break near `<eof>'"},
        {"continue", "t:1: no loop to continue near `<eof>'"},
        {"do break end", "t:1: no loop to break near `end'"},
        {"while x do local f = function() break end end", "t:1: no loop to break near `end'"},
        {"while x do local f = function() continue end end", "t:1: no loop to continue near `end'"},
        {"for i = 1, 2 do while x do break 3 end end", "t:1: no loop to break near `end'"},
        {"while x do break 1.5 end", "t:1: loop block number must be integer near `1.5'"},
        {"while x do break 0 end", "t:1: loop block number out of range near `0'"},
        {"while x do continue 101 end", "t:1: loop block number out of range near `101'"},
        {"t = { & x }", "t:1: size expected following & (line 1) near `x'"},
        {"t = {&1 &\n}", "t:2: size expected following & (line 2) near `}'"},
        {"t = {1, 2, 3; &2}", "t:1: unexpected symbol near `&'"},
        {"while x do break x = 1 end", "t:1: `end' expected near `x'"},
        {"repeat continue x() until y", "t:1: `until' expected near `x'"},
        {"while x do\nbreak 2 y() end", "t:2: no loop to break near `y'"},
        {"continue = 1", "t:1: no loop to continue near `='"},
        {"local " + Repeat("a, ", 200) + "a", "t:1: too many local variables (limit=200) near `<eof>'"},
        {"function f(" + Repeat("a, ", 100) + "a) end", "t:1: too many parameters (limit=100) near `)'"},
        {"function f(" + Repeat("a, ", 100) + "...) end", "t:1: too many parameters (limit=100) near `)'"},
        {"f(" + Repeat("1, ", 250) + "1)", "t:1: function or expression too complex near `1'"},
        // Each target of an assignment needs a register for its value.
        {"a" + Repeat(", a", 250) + " = 1", "t:1: function or expression too complex near `a'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoadError(c.source), c.message) << c.source;
}

// The body of f uses 33 outer locals, one over the limit. The error shows the parenthesis after
// a32, as the parser has already read past the name when it resolves it.
TEST_F(Parser, UpvalueLimit)
{
    std::string locals, uses;
    for (int i = 0; i < 33; ++i) {
        locals += "local a" + std::to_string(i) + " ";
        uses += "a" + std::to_string(i) + "() ";
    }
    EXPECT_EQ(LoadError(locals + "function f() " + uses + "end"), "t:1: too many upvalues (limit=32) near `('");
}

TEST_F(Parser, ConstructorItemLimit)
{
    // The count is checked before each item is added, so one item more than
    // the limit still fits the largest OP_SETLIST operand.
    EXPECT_EQ(LoadError("t = {" + Repeat("0,", 262144) + "}"), "");
    // Ahead of the last item the count stands at 262144, past the limit of 262143.
    EXPECT_EQ(LoadError("t = {" + Repeat("0,", 262145) + "}"), "t:1: too many items in a constructor (limit=262143) near `,'");
}

TEST_F(Parser, ConstantLimit)
{
    // The numbers must differ, or they would share a constant. With t in place, 0 to 262141 fill
    // the table and 262142 is the first without room.
    std::string items;
    for (int i = 0; i < 262144; ++i)
        items += std::to_string(i) + ",";
    // The name t takes the first of the 262143 constants.
    EXPECT_EQ(LoadError("t = {" + items + "}"), "t:1: constant table overflow near `262142'");
}

TEST_F(Parser, JumpDistanceLimit)
{
    // Each a = b loads and stores a global, two instructions, so the jump over the block would
    // cross about 131080 of them. Its distance is known only once the block is closed, hence the
    // error at the end of the source.
    EXPECT_EQ(LoadError("if x then " + Repeat("a = b ", 65540) + "end"), "t:1: control structure too long near `<eof>'");
}

TEST_F(Parser, ChunkNamesInMessages)
{
    // A leading @ marks a file name and is not printed; a name without a mark is quoted as source
    // text.
    EXPECT_EQ(LoadError("x = = 1", "@ui/x.lua"), "ui/x.lua:1: unexpected symbol near `='");
    EXPECT_EQ(LoadError("x = = 1", "x = = 1"), "[string \"x = = 1\"]:1: unexpected symbol near `='");
    // Up to 72 characters of a file name, the last ones.
    std::string path = "scripts/" + std::string(64, 'p');
    // The path has 8 + 64 = 72 characters and just fits.
    EXPECT_EQ(LoadError("x = = 1", ("@" + path).c_str()), path + ":1: unexpected symbol near `='");
    // Two characters more, so the front is cut and dots stand in for it.
    EXPECT_EQ(LoadError("x = = 1", ("@a/" + path).c_str()), "..." + path + ":1: unexpected symbol near `='");
}

TEST_F(Parser, SixteenBitSourcesCompileAsTheirText)
{
    std::string narrow = "local t = {1, L\"w\", 'n'}\nreturn t\n";
    std::string wide = "\xFF\xFE";
    // Low byte first, as the mark FF FE announces. A zero high byte is enough because the text is
    // plain ASCII.
    for (char c : narrow) {
        wide += c;
        wide += '\0';
    }
    const Proto* fromNarrow = Load(narrow);
    ASSERT_NE(fromNarrow, nullptr) << mError;
    // Listed before the next Load, so the comparison doesn't depend on the first prototype
    // outliving it.
    std::string narrowListing = Disassemble(fromNarrow);
    const Proto* fromWide = Load(wide);
    ASSERT_NE(fromWide, nullptr) << mError;
    EXPECT_EQ(Disassemble(fromWide), narrowListing);
    // Without the byte-order mark the same bytes are narrow text with zeros in it.
    EXPECT_EQ(LoadError(wide.substr(2)), "t:1: invalid control char near `char(0)'");
}

TEST_F(Parser, FunctionsAreDefinedOnTheLineOfTheirKeyword)
{
    const Proto* f = Load("local function\nf() end\nfunction\ng() end\nx = function\n() end");
    ASSERT_NE(f, nullptr) << mError;
    ASSERT_EQ(f->sizep, 3);
    EXPECT_EQ(f->lineDefined, 0);
    EXPECT_EQ(f->p[0]->lineDefined, 1);
    EXPECT_EQ(f->p[1]->lineDefined, 3);
    EXPECT_EQ(f->p[2]->lineDefined, 5);
}

TEST_F(Parser, LocalVariableRecords)
{
    const Proto* f = Load("local a = 1\nfor i = 1, 2 do local b end\nfor k, v in x do end\nlocal function g() end");
    ASSERT_NE(f, nullptr) << mError;
    std::string names;
    for (int i = 0; i < f->sizelocvars; ++i)
        names += std::string(f->locvars[i].varname->str()) + ",";
    // Records follow the order of declaration and remain after a scope has ended. Loops add hidden
    // variables, whose parentheses keep them apart from names a script can write.
    EXPECT_EQ(names, "a,i,(for limit),(for step),b,(for generator),(for state),k,v,g,");
    EXPECT_EQ(f->numparams, 0);
    EXPECT_EQ(f->is_vararg, 1);

    const Proto* method = Load("function a.b:c(x, ...) end");
    ASSERT_NE(method, nullptr) << mError;
    ASSERT_EQ(method->sizep, 1);
    const Proto* c = method->p[0];
    // The colon adds self ahead of x; the dots don't count as a parameter but give the third
    // local, arg.
    EXPECT_EQ(c->numparams, 2);
    EXPECT_EQ(c->is_vararg, 1);
    ASSERT_EQ(c->sizelocvars, 3);
    EXPECT_STREQ(c->locvars[0].varname->str(), "self");
    EXPECT_STREQ(c->locvars[2].varname->str(), "arg");
}

} // namespace
