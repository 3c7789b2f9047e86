// The interpreter's object model.
#include "core/script/object.h"

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/script/calls.h"
#include "core/script/numberformat.h"
#include "core/script/state.h"
#include "core/script/stringtable.h"
#include "core/script/vm.h"

// Supplies the helpers that work on tagged values and their texts without running metamethods of
// their own: size hints, raw equality, parsing numbers, building messages and naming chunks. The
// two parsers scan forward with a cursor, reject leftover text, and store a result only on
// success, so a failed call leaves the caller's number untouched. The message builder instead
// works through the Lua stack, pushing pieces and joining them into one string that stays on top.
// The remaining functions keep no state between calls.
const TObject luaO_nilobject = {LUA_TNIL, {nullptr}};

// Packs a size into a 3-bit mantissa and a shift count, rounding up so that luaO_fb2int never
// yields less than x. For 100 the halvings give 50, 25, 13, 7 with m = 4, so the byte is 39 and
// decodes to 7 << 4 = 112.
int luaO_int2fb(unsigned int x)
{
    int m = 0;
    while (x >= 8) {
        x = (x + 1) >> 1;
        m++;
    }
    return (m << 3) | int(x);
}

// Rounds down to a whole power: 8 and 15 both give 3. Zero skips the loop and gives -1.
int luaO_log2(unsigned int x)
{
    int l = -1;
    while (x) {
        x >>= 1;
        l++;
    }
    return l;
}

int luaO_rawequalObj(const TObject* a, const TObject* b)
{
    if (a->tt != b->tt)
        return 0;
    switch (a->tt) {
    case LUA_TNIL:
        return 1;
    case LUA_TNUMBER:
        // Floating-point comparison, so NaN differs from itself and 0 equals -0.
        return a->value.n == b->value.n;
    case LUA_TBOOLEAN:
        return a->value.b == b->value.b;
    case LUA_TLIGHTUSERDATA:
        return a->value.p == b->value.p;
    case LUA_TSTRING:
        // Narrow strings may exist twice with the same text, so pointers alone cannot decide. Wide
        // strings are always interned and fall to the identity test below.
        return luaS_equal(tsvalue(a), tsvalue(b));
    default:
        return a->value.gc == b->value.gc;
    }
}

namespace {

// isspace of the C locale, for bytes and for wide units below 256.
bool isCSpace(unsigned c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(unsigned c) { return c >= '0' && c <= '9'; }

int hexValue(unsigned c)
{
    if (isDigit(c))
        return int(c - '0');
    // Setting this bit folds 'A'..'F' onto 'a'..'f'.
    c |= 0x20;
    if (c >= 'a' && c <= 'f')
        return int(c - 'a' + 10);
    return -1;
}

} // namespace

// Plain decimal texts only: no hexadecimal form, no "inf" or "nan", whatever
// the host's strtod would accept.
int luaO_str2d(const char* s, lua_Number* out)
{
    const char* p = s;
    while (isCSpace(static_cast<unsigned char>(*p)))
        p++;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    const char* start = p;
    const char* q = p;
    while (isDigit(static_cast<unsigned char>(*q)))
        q++;
    bool digits = q > start;
    const char* wholeEnd = q;
    if (*q == '.') {
        const char* f = q + 1;
        while (isDigit(static_cast<unsigned char>(*f)))
            f++;
        // Digits on either side of the point are enough: "5." and ".5" pass, "." fails.
        digits = digits || f > q + 1;
        q = f;
    }
    if (!digits)
        return 0;
    if (*q == 'e' || *q == 'E') {
        const char* e = q + 1;
        if (*e == '+' || *e == '-')
            e++;
        // The exponent is taken only if it has a digit. Otherwise q stays on the 'e' and the final
        // end test rejects texts such as "1e+".
        if (isDigit(static_cast<unsigned char>(*e))) {
            while (isDigit(static_cast<unsigned char>(*e)))
                e++;
            q = e;
        }
    }
    double value;
    if (q == wholeEnd && q - start <= 15) {
        // Up to 15 digits alone: the integer is exact in a double.
        long long whole = 0;
        for (const char* d = start; d < q; d++)
            whole = whole * 10 + (*d - '0');
        value = static_cast<double>(whole);
    }
    else {
        // The accepted text is plain decimal, so the C library converts it
        // with correct rounding (the program never leaves the "C" locale).
        std::string text(start, q);
        value = std::strtod(text.c_str(), nullptr);
    }
    while (isCSpace(static_cast<unsigned char>(*q)))
        q++;
    // Only trailing space may follow the number, which also rejects "0x10" at its 'x'.
    if (*q != '\0')
        return 0;
    *out = negative ? -value : value;
    return 1;
}

// Unlike luaO_str2d this accepts hexadecimal and skips no leading space. A sign is read only in
// the decimal form.
int luaO_wstr2d(const lua_WChar* s, lua_Number* out)
{
    const lua_WChar* p = s;
    double integer = 0;
    double fraction = 0;
    double base = 10;
    uint32_t exponent = 0;
    bool negativeExponent = false;
    bool negative = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // Hexadecimal digits weigh 16 each, but the exponent after 'p' scales by powers of two:
        // "0x1.8p1" is (1 + 8/16) * 2 = 3.
        base = 2;
        p += 2;
        for (int d; (d = hexValue(*p)) >= 0; p++)
            integer = integer * 16 + d;
        if (*p == '.') {
            p++;
            double weight = 1.0 / 16;
            for (int d; (d = hexValue(*p)) >= 0; p++, weight /= 16)
                fraction += d * weight;
            if (*p == 'p' || *p == 'P') {
                p++;
                if (*p == '+' || *p == '-')
                    negativeExponent = *p++ == '-';
                for (; isDigit(*p); p++)
                    exponent = exponent * 10 + (*p - '0');
            }
        }
    }
    else {
        if (*p == '+' || *p == '-')
            negative = *p++ == '-';
        for (; isDigit(*p); p++)
            integer = integer * 10 + (*p - '0');
        if (*p == '.') {
            p++;
            double weight = 0.1;
            for (; isDigit(*p); p++, weight /= 10)
                fraction += (*p - '0') * weight;
        }
        if (*p == 'e' || *p == 'E') {
            p++;
            if (*p == '+' || *p == '-')
                negativeExponent = *p++ == '-';
            for (; isDigit(*p); p++)
                exponent = exponent * 10 + (*p - '0');
        }
    }
    if (p == s)
        return 0;
    double value = integer + fraction;
    // Whole and fractional parts are summed before scaling, so "2.5e-1" becomes 2.5 / 10.
    if (exponent != 0) {
        double scale = std::pow(base, double(exponent));
        value = negativeExponent ? value / scale : value * scale;
    }
    while (*p < 256 && isCSpace(*p))
        p++;
    if (*p != 0)
        return 0;
    *out = negative ? -value : value;
    return 1;
}

namespace {

void pushstr(lua_State* L, const char* str)
{
    setsvalue(L->top, luaS_new(L, str));
    incr_top(L);
}

} // namespace

// Each directive pushes two values, the literal text before it (even when empty) and its own. With
// the tail that makes n + 1 pieces: "%s: %d" pushes "", the string, ": ", the number and "", with
// n = 4.
const char* luaO_pushvfstring(lua_State* L, const char* fmt, va_list argp)
{
    int n = 0;
    for (;;) {
        const char* e = std::strchr(fmt, '%');
        if (e == nullptr)
            break;
        setsvalue(L->top, luaS_newlstr(L, fmt, size_t(e - fmt)));
        incr_top(L);
        switch (e[1]) {
        case 's': {
            const char* s = va_arg(argp, const char*);
            pushstr(L, s ? s : "(null)");
            break;
        }
        case 'c': {
            char buff[2] = {char(va_arg(argp, int)), '\0'};
            pushstr(L, buff);
            break;
        }
        case 'd':
            // Pushed as a number; the concatenation turns it into text.
            setnvalue(L->top, lua_Number(va_arg(argp, int)));
            incr_top(L);
            break;
        case 'f':
            setnvalue(L->top, lua_Number(va_arg(argp, double)));
            incr_top(L);
            break;
        case '%':
            pushstr(L, "%");
            break;
        default: {
            char buff[3] = {'%', e[1], '\0'};
            pushstr(L, buff);
            // A lone '%' ends the format. Stepping by two would pass the terminator, so fmt stops
            // on it and the tail is empty.
            if (e[1] == '\0') {
                fmt = e + 1;
                n += 2;
                continue;
            }
        }
        }
        n += 2;
        fmt = e + 2;
    }
    pushstr(L, fmt);
    if (n > 0) {
        // The joined string replaces the first piece, and dropping n slots leaves it on top. The
        // returned pointer is into that string, so it must stay reachable while the text is used.
        luaV_concat(L, n + 1, int(L->top - L->base) - 1);
        L->top -= n;
    }
    return svalue(L->top - 1);
}

const char* luaO_pushfstring(lua_State* L, const char* fmt, ...)
{
    va_list argp;
    va_start(argp, fmt);
    const char* msg = luaO_pushvfstring(L, fmt, argp);
    va_end(argp);
    return msg;
}

void luaO_chunkid(char* out, const char* source, int bufflen)
{
    if (*source == '=') {
        std::strncpy(out, source + 1, size_t(bufflen));
        // strncpy writes no terminator when the name fills the buffer.
        out[bufflen - 1] = '\0';
        return;
    }
    if (*source == '@') {
        source++;
        int room = bufflen - 8;
        size_t l = std::strlen(source);
        std::strcpy(out, "");
        if (l > size_t(room)) {
            // Keeps the end of a long file name, its most telling part. With bufflen 60, 52
            // characters remain after the dots.
            source += l - size_t(room);
            std::strcat(out, "...");
        }
        std::strcat(out, source);
        return;
    }
    size_t len = std::strcspn(source, "\n");
    // Reserves space for the opening and closing marks, the dots and the terminator, 15 bytes in
    // all; bufflen must be at least 17 or the subtraction wraps.
    size_t room = size_t(bufflen - 17);
    if (len > room)
        len = room;
    std::strcpy(out, "[string \"");
    // Text remains past len when the first line was cut or more lines follow; both get the dots.
    if (source[len] != '\0') {
        std::strncat(out, source, len);
        std::strcat(out, "...");
    }
    else
        std::strcat(out, source);
    std::strcat(out, "\"]");
}
