/*
 * Checks the text the script runtime gives for doubles, on its default path and through
 * printf-style float specs. Two helpers turn each path into a string, so tests compare with
 * literals or set one path against the other.
 */
#include "core/script/numberformat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

std::string Number(double v)
{
    char buf[LUAI_NUMBUFFSIZE];
    int len = luaO_number2str(v, buf);
    // The returned length leaves out the terminator, and luaO_number2strlen must foretell it
    // without a buffer.
    EXPECT_EQ(static_cast<size_t>(len), std::string(buf).size());
    EXPECT_EQ(luaO_number2strlen(v), len) << buf;
    return buf;
}

std::string Format(const char* spec, double v)
{
    // The longest text here has 410 characters, so 600 leaves room for the terminator.
    char buf[600];
    luaO_formatfloat(buf, sizeof buf, spec, v);
    return buf;
}

TEST(NumberFormat, NumbersPrintAsTheOriginalRunTime) {
    const double inf = std::numeric_limits<double>::infinity();
    // With 14 significant digits 99999999999999 prints whole, while 1e14 needs 15 and takes an
    // exponent; the last 5 of 123456789012345 is an exact tie and rounds to the even 4.
    struct { double value; const char* text; } cases[] = {
            {0, "0"}, {-0.0, "-0"}, {1, "1"}, {-17, "-17"}, {0.1, "0.1"}, {3.14159, "3.14159"},
            {1e20, "1e+020"}, {1e100, "1e+100"}, {-2.5e-7, "-2.5e-007"}, {99999999999999, "99999999999999"}, {-99999999999999, "-99999999999999"}, {1e14, "1e+014"},
            {123456789012345, "1.2345678901234e+014"}, {1.0 / 3, "0.33333333333333"},
            {4294967295.0, "4294967295"}, {inf, "1.#INF"}, {-inf, "-1.#INF"}, {std::nan(""), "-1.#IND"},
    };
    for (const auto& c : cases) EXPECT_EQ(Number(c.value), c.text) << c.text;
}

// Whole numbers take a path of their own; it must print what "%.14g" prints:
// every count up to 100000, each power of ten and its neighbours, both signs.
TEST(NumberFormat, WholeNumbersPrintAsTheGeneralFormat) {
    std::vector<double> values;
    for (int i = 0; i <= 100000; ++i) values.push_back(i);
    for (double p = 1; p <= 1e15; p *= 10) {
        values.push_back(p - 1);
        values.push_back(p);
        values.push_back(p + 1);
    }
    values.push_back(99999999999999);
    // Loops over a copy, since push_back may reallocate the vector being read. Negating 0 adds -0,
    // which keeps its sign.
    for (double v : std::vector<double>(values)) values.push_back(-v);
    for (double v : values) EXPECT_EQ(Number(v), Format("%.14g", v)) << v;
}

TEST(NumberFormat, FloatConversionsKeepFlagsAndWidth) {
    // Padding counts the three-digit exponent: -1.23e+003 has 10 characters, so width 11 adds one
    // zero, after the sign.
    struct { const char* spec; double value; const char* text; } cases[] = {
            {"%5.1f", 3.14159, "  3.1"},   {"%-8.2e", 1234.5, "1.23e+003"}, {"%011.2e", -1234.5, "-01.23e+003"},
            {"%e", 0, "0.000000e+000"},     {"%G", 1e-10, "1E-010"},         {"%+.3g", 2, "+2"},
            {"%#.3g", 2, "2.00"},           {"%08.3f", -3.5, "-003.500"},    {"%-10f", 1, "1.000000  "},
            {"%6g", std::numeric_limits<double>::infinity(), "1.#INF"},
            {"%8g", -std::numeric_limits<double>::infinity(), " -1.#INF"},
            {"%-9f", std::nan(""), "-1.#IND  "},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.spec, c.value), c.text) << c.spec;
}

TEST(NumberFormat, LargestValuesFitTheScratchArea) {
    std::string text = Format("%.99f", -1.7976931348623157e308);
    EXPECT_EQ(text.size(), 1u + 309u + 1u + 99u);
}

} // namespace
