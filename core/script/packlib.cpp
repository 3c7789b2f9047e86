// Binary packing.
#include "core/script/packlib.h"

#include "core/script/auxlib.h"
#include "core/script/memory.h"
#include "core/script/vm.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

enum class TByteOrder { Little, Big };

// Value bytes are copied unchanged when the requested order equals this one and reversed
// otherwise, so the low bytes of an integer must come first in memory.
constexpr TByteOrder kHostOrder = TByteOrder::Little;

// One code of a format: an optional "w", a letter and a count.
struct TPackCode {
    bool mWide = false;
    char mLetter = 0;
    // Packing repeats the code this many times, one argument each. Unpacking does the same except
    // for 'A', where it is the length of a single string.
    int mCount = 1;
};

// Reads decimal digits, saturating; false when there were none.
bool ReadNumber(const char*& p, int* out)
{
    // With no digit *out keeps its old value, which lets callers preset a default. The cast
    // matters because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    long long n = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        n = n * 10 + (*p++ - '0');
        // Clamping on every digit keeps n at most INT_MAX before the next multiply, so n * 10 + 9
        // fits in a long long however many digits follow.
        if (n > INT_MAX) n = INT_MAX;
    }
    *out = static_cast<int>(n);
    return true;
}

// Reads the next code; false at the end of the format. "@" takes no count:
// packing reads its size itself.
bool NextCode(const char*& p, TPackCode* code)
{
    while (*p == ' ' || *p == ',') ++p;
    if (*p == '\0') return false;
    code->mWide = *p == 'w';
    if (code->mWide && *++p == '\0') return false;
    code->mLetter = *p++;
    code->mCount = 1;
    // An explicit 0 counts as 1. For '@' the digits stay unread at p, where str_pack picks them
    // up.
    if (code->mLetter != '@' && ReadNumber(p, &code->mCount) && code->mCount == 0) code->mCount = 1;
    return true;
}

void BadCode(lua_State* L, char c)
{
    char msg[] = "bad code `?'";
    msg[10] = c;
    luaL_argerror(L, 1, msg);
}

// The number as the original 32-bit conversion gave it: values outside the
// int range become the integer-indefinite value 0x80000000.
uint32_t Truncate32(lua_Number n)
{
    // The test is a negated range so that NaN, for which both comparisons are false, also takes
    // this branch. Inside the range the fraction is cut toward zero: -1.9 becomes -1, or
    // 0xFFFFFFFF.
    if (!(n >= -2147483648.0 && n < 2147483648.0)) return 0x80000000u;
    return static_cast<uint32_t>(static_cast<int32_t>(n));
}

void PutBytes(LuaBytes& out, const void* p, size_t size, TByteOrder order)
{
    const char* bytes = static_cast<const char*>(p);
    if (order == kHostOrder) {
        out.append(bytes, size);
        return;
    }
    // Value 0x0102 in two bytes lies in memory as 02 01; walking backwards writes 01 02.
    for (size_t i = size; i > 0; --i) out += bytes[i - 1];
}

// Keeps just the low size bytes of v, so the number 300 in one byte is written as 44. size must
// not exceed 4.
void PutUnsigned(LuaBytes& out, uint32_t v, size_t size, TByteOrder order)
{
    // Little-endian host: the low bytes of v come first in memory.
    PutBytes(out, &v, size, order);
}

void PutUnits(LuaBytes& out, const lua_WChar* w, size_t n, TByteOrder order)
{
    for (size_t i = 0; i < n; ++i) PutBytes(out, &w[i], sizeof(lua_WChar), order);
}

// State of an '@' field between its opening and closing marks: the output offset where it began
// and the least number of bytes it must fill.
struct TPackField {
    bool mOpen = false;
    size_t mStart = 0;
    size_t mSize = 0;
};

} // namespace

int str_pack(lua_State* L)
{
    const char* p = luaL_checkstring(L, 1);
    int arg = 1;
    TByteOrder order = kHostOrder;
    TPackField field;
    char fill = 0;
    LuaBytes out{TStateAllocator<char>(L)};
    TPackCode code;
    while (NextCode(p, &code)) {
        switch (code.mLetter) {
        case '<': order = TByteOrder::Little; continue;
        case '>': order = TByteOrder::Big; continue;
        case '=': order = kHostOrder; continue;
        case '@':
            if (code.mWide) BadCode(L, '@');
            // The second '@' closes the field, padding it up to mSize; longer content is left as
            // it is. With "@8:32z@" and the string abc, z writes 4 bytes and 4 spaces follow.
            if (field.mOpen) {
                if (out.size() - field.mStart < field.mSize) out.append(field.mSize - (out.size() - field.mStart), fill);
                field.mOpen = false;
            } else {
                int size = 0;
                ReadNumber(p, &size);
                if (*p == ':') {
                    ++p;
                    int value;
                    if (ReadNumber(p, &value)) fill = static_cast<char>(value % 256);
                }
                field = {true, out.size(), static_cast<size_t>(size)};
            }
            continue;
        default:
            break;
        }
        for (int i = 0; i < code.mCount; ++i) {
            // arg starts at the format's own index 1 and is raised before use, so the first value
            // is argument 2.
            ++arg;
            char letter = code.mLetter;
            // strchr would also match its terminator for a zero letter, but NextCode never yields
            // one.
            bool stringCode = std::strchr("zApPa", letter) != nullptr;
            // A 'w' before a code that is not a string code has no effect: control goes on to the
            // narrow switch.
            if (code.mWide && stringCode) {
                size_t n;
                const lua_WChar* w = luaL_checkwstring(L, arg, &n);
                switch (letter) {
                case 'p': PutUnsigned(out, static_cast<uint32_t>(n), 1, order); break;
                case 'P': PutUnsigned(out, static_cast<uint32_t>(n), 2, order); break;
                case 'a': PutUnsigned(out, static_cast<uint32_t>(n), 4, order); break;
                default: break;
                }
                PutUnits(out, w, n, order);
                if (letter == 'z') {
                    const lua_WChar zero = 0;
                    PutUnits(out, &zero, 1, order);
                }
                continue;
            }
            switch (letter) {
            case 'z':
            case 'A':
            case 'p':
            case 'P':
            case 'a': {
                size_t n;
                const char* s = luaL_checklstring(L, arg, &n);
                // The prefix has to precede the bytes and the terminator follow them. 'A' writes
                // neither, so the format used for reading must supply the length.
                if (letter == 'p') PutUnsigned(out, static_cast<uint32_t>(n), 1, order);
                if (letter == 'P') PutUnsigned(out, static_cast<uint32_t>(n), 2, order);
                if (letter == 'a') PutUnsigned(out, static_cast<uint32_t>(n), 4, order);
                out.append(s, n);
                if (letter == 'z') out += '\0';
                break;
            }
            case 'B':
                if (!lua_isboolean(L, arg)) luaL_error(L, "expected a boolean");
                out += static_cast<char>(lua_toboolean(L, arg) ? 1 : 0);
                break;
            case 'b':
            case 'c':
                PutUnsigned(out, Truncate32(luaL_checknumber(L, arg)), 1, order);
                break;
            case 'h':
                PutUnsigned(out, Truncate32(luaL_checknumber(L, arg)), 2, order);
                break;
            case 'H':
                // The unsigned letters go through luaV_tointeger32; Truncate32 would turn anything
                // from 2147483648 up into 0x80000000.
                PutUnsigned(out, luaV_tointeger32(luaL_checknumber(L, arg)), 2, order);
                break;
            case 'i':
            case 'l':
                PutUnsigned(out, Truncate32(luaL_checknumber(L, arg)), 4, order);
                break;
            case 'I':
            case 'L':
                PutUnsigned(out, luaV_tointeger32(luaL_checknumber(L, arg)), 4, order);
                break;
            case 'f': {
                float f = static_cast<float>(luaL_checknumber(L, arg));
                PutBytes(out, &f, sizeof f, order);
                break;
            }
            case 'd':
            case 'n': {
                double d = luaL_checknumber(L, arg);
                PutBytes(out, &d, sizeof d, order);
                break;
            }
            default:
                BadCode(L, letter);
                break;
            }
        }
    }
    lua_pushlstring(L, out.data(), out.size());
    return 1;
}

namespace {

// Reads from a string with every read bounded by its end: a value that does
// not lie wholly within the data is not read.
class TUnpackReader {
public:
    // pos must not exceed size: Left() subtracts unsigned values and would wrap to a huge number.
    TUnpackReader(const char* data, size_t size, size_t pos) : mData(data), mSize(size), mPos(pos) {}

    size_t Position() const { return mPos; }
    size_t Left() const { return mSize - mPos; }

    bool Read(void* out, size_t size, TByteOrder order)
    {
        // On failure neither the position nor out changes.
        if (size > Left()) return false;
        char* bytes = static_cast<char*>(out);
        for (size_t i = 0; i < size; ++i)
            bytes[order == kHostOrder ? i : size - 1 - i] = mData[mPos + i];
        mPos += size;
        return true;
    }

    bool ReadUnsigned(size_t size, TByteOrder order, uint32_t* out)
    {
        // Starts at zero because Read fills just the low size bytes. Big-endian 01 02 lands as 02
        // 01 00 00, giving 258.
        uint32_t v = 0;
        if (!Read(&v, size, order)) return false;
        *out = v;
        return true;
    }

    const char* Here() const { return mData + mPos; }
    // Does no bounds check; callers first make sure that n bytes remain.
    void Skip(size_t n) { mPos += n; }
    void Seek(size_t pos) { mPos = pos; }

private:
    const char* mData;
    size_t mSize;
    size_t mPos;
};

// Pushes a wide string of n units at the reader's position; false when they
// do not all lie within the data.
bool PushUnits(lua_State* L, TUnpackReader& in, size_t n, TByteOrder order)
{
    // Dividing what is left avoids the overflow that multiplying n, a length that may come from
    // the data, could cause. The test also comes before the string is allocated.
    if (n > in.Left() / sizeof(lua_WChar)) return false;
    std::u16string units(n, u'\0');
    for (size_t i = 0; i < n; ++i) in.Read(&units[i], sizeof(lua_WChar), order);
    lua_pushlwstring(L, reinterpret_cast<const lua_WChar*>(units.data()), n);
    return true;
}

bool PushBytes(lua_State* L, TUnpackReader& in, size_t n)
{
    if (n > in.Left()) return false;
    lua_pushlstring(L, in.Here(), n);
    in.Skip(n);
    return true;
}

// Reads one value of the code and pushes it; false when it does not fit.
bool UnpackValue(lua_State* L, TUnpackReader& in, const TPackCode& code, TByteOrder order)
{
    // Remembered so that a value whose length prefix was read but whose body is cut short gives
    // the prefix back too.
    size_t start = in.Position();
    bool ok = true;
    uint32_t u = 0;
    if (code.mWide && std::strchr("zApPa", code.mLetter)) {
        switch (code.mLetter) {
        case 'z': {
            size_t n = 0;
            lua_WChar unit = 1;
            // A copy of the reader looks for the zero unit, so in stays put until the length is
            // known; PushUnits then finds all the units it needs.
            TUnpackReader probe = in;
            while ((ok = probe.Read(&unit, sizeof unit, order)) && unit != 0) ++n;
            if (ok) {
                PushUnits(L, in, n, order);
                in.Skip(sizeof(lua_WChar));
            }
            break;
        }
        case 'A': ok = PushUnits(L, in, static_cast<size_t>(code.mCount), order); break;
        case 'p': ok = in.ReadUnsigned(1, order, &u) && PushUnits(L, in, u, order); break;
        case 'P': ok = in.ReadUnsigned(2, order, &u) && PushUnits(L, in, u, order); break;
        default: ok = in.ReadUnsigned(4, order, &u) && PushUnits(L, in, u, order); break;
        }
        if (!ok) in.Seek(start);
        return ok;
    }
    switch (code.mLetter) {
    case 'z': {
        // The search is limited to the bytes left, and nothing has moved yet, so failing needs no
        // Seek.
        const void* zero = in.Left() ? std::memchr(in.Here(), 0, in.Left()) : nullptr;
        if (!zero) return false;
        size_t n = static_cast<size_t>(static_cast<const char*>(zero) - in.Here());
        PushBytes(L, in, n);
        in.Skip(1);
        return true;
    }
    case 'A': return PushBytes(L, in, static_cast<size_t>(code.mCount));
    case 'p': ok = in.ReadUnsigned(1, order, &u) && PushBytes(L, in, u); break;
    case 'P': ok = in.ReadUnsigned(2, order, &u) && PushBytes(L, in, u); break;
    case 'a': ok = in.ReadUnsigned(4, order, &u) && PushBytes(L, in, u); break;
    case 'B':
        if ((ok = in.ReadUnsigned(1, order, &u))) lua_pushboolean(L, u != 0);
        break;
    case 'b':
        if ((ok = in.ReadUnsigned(1, order, &u))) lua_pushnumber(L, u);
        break;
    case 'c':
        // The narrowing cast restores the sign: byte 0xFF gives -1 here and 255 for 'b'. 'h' and
        // 'i' work alike.
        if ((ok = in.ReadUnsigned(1, order, &u))) lua_pushnumber(L, static_cast<int8_t>(u));
        break;
    case 'h':
        if ((ok = in.ReadUnsigned(2, order, &u))) lua_pushnumber(L, static_cast<int16_t>(u));
        break;
    case 'H':
        if ((ok = in.ReadUnsigned(2, order, &u))) lua_pushnumber(L, u);
        break;
    case 'i':
    case 'l':
        if ((ok = in.ReadUnsigned(4, order, &u))) lua_pushnumber(L, static_cast<int32_t>(u));
        break;
    case 'I':
    case 'L':
        if ((ok = in.ReadUnsigned(4, order, &u))) lua_pushnumber(L, u);
        break;
    case 'f': {
        float f;
        if ((ok = in.Read(&f, sizeof f, order))) lua_pushnumber(L, f);
        break;
    }
    case 'd':
    case 'n': {
        double d;
        if ((ok = in.Read(&d, sizeof d, order))) lua_pushnumber(L, d);
        break;
    }
    default:
        BadCode(L, code.mLetter);
        return false;
    }
    if (!ok) in.Seek(start);
    return ok;
}

} // namespace

// Returns the position after the last value read, followed by the values. A value that does not
// fit ends the loop; those before it are still returned.
int str_unpack(lua_State* L)
{
    size_t len;
    const char* s = luaL_checklstring(L, 1, &len);
    const char* p = luaL_checkstring(L, 2);
    // The start position is clamped into the string (or just past its end),
    // so no read can begin outside it.
    lua_Number init = luaL_optnumber(L, 3, 1);
    size_t start = 0;
    // With 5 bytes, init 3 gives offset 2 and init 9 gives 5. Zero, negatives and NaN fail both
    // tests and leave 0.
    if (init > static_cast<lua_Number>(len) + 1) start = len;
    else if (init > 1) start = static_cast<size_t>(init) - 1;
    TUnpackReader in(s, len, start);
    int top = lua_gettop(L);
    TByteOrder order = kHostOrder;
    TPackCode code;
    bool reading = true;
    while (reading && NextCode(p, &code)) {
        switch (code.mLetter) {
        case '<': order = TByteOrder::Little; continue;
        case '>': order = TByteOrder::Big; continue;
        case '=': order = kHostOrder; continue;
        case 'A':
            // Here the count is the string's length, so UnpackValue runs once instead of count
            // times.
            reading = UnpackValue(L, in, code, order);
            continue;
        default:
            break;
        }
        for (int i = 0; reading && i < code.mCount; ++i) reading = UnpackValue(L, in, code, order);
    }
    lua_pushnumber(L, static_cast<lua_Number>(in.Position() + 1));
    // The values are already on the stack, so the position is moved below them. Unpacking bytes 5
    // and 6 with "b2" returns 3, 5, 6.
    lua_insert(L, top + 1);
    return lua_gettop(L) - top;
}
