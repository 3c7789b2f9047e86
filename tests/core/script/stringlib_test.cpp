// The string library's pattern classes against the C library's byte tests.
#include "tests/core/script/runtimefixture.h"

#include <cctype>
#include <string>

namespace {

using TStringLibTest = TScriptRuntimeTest;

// Every byte against every class letter, alone, in a set and repeated, in
// lower case and (as the complement) in upper case: the pattern language
// answers as the C library does in the C locale the program runs in.
TEST_F(TStringLibTest, ClassesAgreeWithTheCLibraryForEveryByte)
{
    const struct {
        char letter;
        int (*test)(int);
    } classes[] = {
        {'a', [](int c) { return std::isalpha(c); }},  {'c', [](int c) { return std::iscntrl(c); }},
        {'d', [](int c) { return std::isdigit(c); }},  {'l', [](int c) { return std::islower(c); }},
        {'p', [](int c) { return std::ispunct(c); }},  {'s', [](int c) { return std::isspace(c); }},
        {'u', [](int c) { return std::isupper(c); }},  {'w', [](int c) { return std::isalnum(c); }},
        {'x', [](int c) { return std::isxdigit(c); }}, {'z', [](int c) { return int(c == 0); }},
    };
    // One digit per byte: 1 when the byte alone matches p, and the length of
    // the match of p* at the start of three such bytes.
    ASSERT_EQ(Run("function bytes(p)\n"
                  "  local alone, runs = {}, {}\n"
                  "  for c = 0, 255 do\n"
                  "    local b = string.char(c)\n"
                  "    alone[c + 1] = string.find(b, p) and 1 or 0\n"
                  "    local _, e = string.find(b .. b .. b, p .. '*')\n"
                  "    runs[c + 1] = e\n"
                  "  end\n"
                  "  print(table.concat(alone), table.concat(runs))\n"
                  "end"),
              "");
    for (const auto& cl : classes) {
        std::string members;
        std::string others;
        std::string memberRuns;
        std::string otherRuns;
        for (int c = 0; c < 256; ++c) {
            const bool in = cl.test(c) != 0;
            members += in ? '1' : '0';
            others += in ? '0' : '1';
            memberRuns += in ? '3' : '0';
            otherRuns += in ? '0' : '3';
        }
        const std::string lower = std::string("%") + cl.letter;
        const std::string upper = std::string("%") + char(std::toupper(cl.letter));
        EXPECT_EQ(Output("bytes('" + lower + "')"), members + "\t" + memberRuns + "\n") << lower;
        EXPECT_EQ(Output("bytes('[" + lower + "]')"), members + "\t" + memberRuns + "\n") << lower;
        EXPECT_EQ(Output("bytes('" + upper + "')"), others + "\t" + otherRuns + "\n") << upper;
        EXPECT_EQ(Output("bytes('[" + upper + "]')"), others + "\t" + otherRuns + "\n") << upper;
    }
}

} // namespace
