// Number texts as the game's scripts have always seen them.
#include "core/script/numberformat.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Longest text of one conversion before width padding: "%f" of the largest
// double has 309 integer digits, plus sign, point and 99 fraction digits.
constexpr std::size_t kScratchSize = 512;

struct TFloatSpec {
    bool mLeft = false;     // '-'
    bool mPlus = false;     // '+'
    bool mSpace = false;    // ' '
    bool mAlternate = false;  // '#'
    bool mZero = false;     // '0'
    int mWidth = 0;
    int mPrecision = -1;
    char mConversion = 'g';
};

TFloatSpec ParseSpec(const char* spec)
{
    TFloatSpec s;
    const char* p = spec;
    if (*p == '%') ++p;
    for (;; ++p) {
        if (*p == '-') s.mLeft = true;
        else if (*p == '+') s.mPlus = true;
        else if (*p == ' ') s.mSpace = true;
        else if (*p == '#') s.mAlternate = true;
        else if (*p == '0') s.mZero = true;
        else break;
    }
    while (*p >= '0' && *p <= '9') s.mWidth = s.mWidth * 10 + (*p++ - '0');
    if (*p == '.') {
        ++p;
        s.mPrecision = 0;
        while (*p >= '0' && *p <= '9') s.mPrecision = s.mPrecision * 10 + (*p++ - '0');
    }
    if (*p) s.mConversion = *p;
    return s;
}

// Widens a two-digit exponent to three digits, in place; text has room.
int WidenExponent(char* text, int len)
{
    char* e = std::strpbrk(text, "eE");
    if (!e || (e[1] != '+' && e[1] != '-')) return len;
    char* digits = e + 2;
    int count = static_cast<int>(std::strlen(digits));
    if (count >= 3) return len;
    int missing = 3 - count;
    std::memmove(digits + missing, digits, static_cast<std::size_t>(count) + 1);
    std::memset(digits, '0', static_cast<std::size_t>(missing));
    return len + missing;
}

int CopyOut(char* out, std::size_t size, const char* text, int len)
{
    if (size == 0) return 0;
    std::size_t n = static_cast<std::size_t>(len) < size ? static_cast<std::size_t>(len) : size - 1;
    std::memcpy(out, text, n);
    out[n] = '\0';
    return static_cast<int>(n);
}

// Integral values below 10^14 print as their digits under "%.14g"; they are
// by far the most common numbers turned into text, so they skip the C
// library. A value is integral when its truncation, left in n, gives it back.
bool IsShortWhole(double value, long long* n)
{
    *n = std::fabs(value) < 1e14 ? static_cast<long long>(value) : 0;
    return static_cast<double>(*n) == value;
}

// Digits of a whole number below 10^14 without a division: the bit length
// times log10(2) (1233 / 4096) gives the count or one less, and one
// comparison with a power of ten settles it.
int DigitCount(unsigned long long u)
{
    static constexpr unsigned long long kPowers[] = {1ULL, 10ULL, 100ULL, 1000ULL, 10000ULL, 100000ULL,
        1000000ULL, 10000000ULL, 100000000ULL, 1000000000ULL, 10000000000ULL, 100000000000ULL,
        1000000000000ULL, 10000000000000ULL, 100000000000000ULL};
    const unsigned long long odd = u | 1; // no bit length for 0; 1 has as many digits
    const int estimate = ((64 - __builtin_clzll(odd)) * 1233) >> 12;
    return estimate + (odd >= kPowers[estimate] ? 1 : 0);
}

} // namespace

int luaO_formatfloat(char* out, std::size_t size, const char* spec, double value)
{
    TFloatSpec s = ParseSpec(spec);
    char body[kScratchSize];
    int len;
    bool zeroPad = s.mZero && !s.mLeft;
    if (std::isnan(value)) {
        len = std::snprintf(body, sizeof body, "-1.#IND");
        zeroPad = false;
    } else if (std::isinf(value)) {
        len = std::snprintf(body, sizeof body, "%s1.#INF",
                                                value < 0 ? "-" : s.mPlus ? "+" : s.mSpace ? " " : "");
        zeroPad = false;
    } else {
        char inner[32];
        std::snprintf(inner, sizeof inner, "%%%s%s%s.%d%c", s.mPlus ? "+" : "", s.mSpace ? " " : "",
                                    s.mAlternate ? "#" : "", s.mPrecision < 0 ? 6 : s.mPrecision, s.mConversion);
        len = std::snprintf(body, sizeof body - 4, inner, value);
        if (len < 0) len = 0;
        if (len > static_cast<int>(sizeof body) - 5) len = static_cast<int>(sizeof body) - 5;
        if (s.mConversion != 'f' && s.mConversion != 'F') len = WidenExponent(body, len);
    }
    if (len >= s.mWidth) return CopyOut(out, size, body, len);

    char padded[kScratchSize + 128];
    int pad = s.mWidth - len;
    if (s.mLeft) {
        std::memcpy(padded, body, static_cast<std::size_t>(len));
        std::memset(padded + len, ' ', static_cast<std::size_t>(pad));
    } else if (zeroPad) {
        int sign = (body[0] == '-' || body[0] == '+' || body[0] == ' ') ? 1 : 0;
        std::memcpy(padded, body, static_cast<std::size_t>(sign));
        std::memset(padded + sign, '0', static_cast<std::size_t>(pad));
        std::memcpy(padded + sign + pad, body + sign, static_cast<std::size_t>(len - sign));
    } else {
        std::memset(padded, ' ', static_cast<std::size_t>(pad));
        std::memcpy(padded + pad, body, static_cast<std::size_t>(len));
    }
    return CopyOut(out, size, padded, s.mWidth);
}

int luaO_number2strlen(double value)
{
    long long n;
    if (!IsShortWhole(value, &n)) {
        char text[LUAI_NUMBUFFSIZE];
        return luaO_number2str(value, text);
    }
    return (std::signbit(value) ? 1 : 0) + DigitCount(n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n));
}

int luaO_number2str(double value, char* out)
{
    long long n;
    if (!IsShortWhole(value, &n))
        return luaO_formatfloat(out, LUAI_NUMBUFFSIZE, "%.14g", value);
    if (n == 0) {
        if (std::signbit(value)) return CopyOut(out, LUAI_NUMBUFFSIZE, "-0", 2);
        return CopyOut(out, LUAI_NUMBUFFSIZE, "0", 1);
    }
    // Digits are made two at a time from the end: one division per pair.
    // They go straight to their place, counted first: building them aside
    // cost a call to the C library's copy per number.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    unsigned long long u = n < 0 ? static_cast<unsigned long long>(-n) : static_cast<unsigned long long>(n);
    const int len = (n < 0 ? 1 : 0) + DigitCount(u);
    char* first = out + len;
    *first = '\0';
    while (u >= 10) {
        first -= 2;
        std::memcpy(first, kPairs + 2 * (u % 100), 2);
        u /= 100;
    }
    if (u > 0) *--first = static_cast<char>('0' + u);
    if (n < 0) *--first = '-';
    return len;
}
