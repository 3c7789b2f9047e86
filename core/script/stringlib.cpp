// The string library: byte strings with C-locale character classes, the
// pattern matcher, formatting (with the dialect's B, Q and b options) and
// string literal decoding. The table doubles as the per-type table of
// strings, so scripts call these functions as methods on string values.

#include "core/script/api.h"
#include "core/script/auxlib.h"
#include "core/script/memory.h"
#include "core/script/lualib.h"
#include "core/script/numberformat.h"
#include "core/script/packlib.h"
#include "core/script/vm.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned char uchar(char c)
{
    return static_cast<unsigned char>(c);
}

// A position argument relative to a string of length len: negative
// positions count from the end (-1 is the last byte).
long long RelativePosition(long long pos, size_t len)
{
    if (pos >= 0) return pos;
    if (static_cast<size_t>(-pos) > len) return 0;
    return static_cast<long long>(len) + pos + 1;
}

int str_len(lua_State* L)
{
    size_t l;
    luaL_checklstring(L, 1, &l);
    lua_pushnumber(L, static_cast<lua_Number>(l));
    return 1;
}

int str_sub(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    long long start = RelativePosition(luaL_checkint(L, 2), l);
    long long end = RelativePosition(luaL_optint(L, 3, -1), l);
    if (start < 1) start = 1;
    if (end > static_cast<long long>(l)) end = static_cast<long long>(l);
    if (start <= end) lua_pushlstring(L, s + start - 1, static_cast<size_t>(end - start + 1));
    else lua_pushliteral(L, "");
    return 1;
}

int MapBytes(lua_State* L, int (*map)(int))
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (size_t i = 0; i < l; ++i) luaL_addchar(&b, static_cast<char>(map(uchar(s[i]))));
    luaL_pushresult(&b);
    return 1;
}

int str_lower(lua_State* L)
{
    return MapBytes(L, std::tolower);
}

int str_upper(lua_State* L)
{
    return MapBytes(L, std::toupper);
}

int str_rep(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    int n = luaL_checkint(L, 2);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (l > 0) {
        for (; n > 0; --n) luaL_addlstring(&b, s, l);
    }
    luaL_pushresult(&b);
    return 1;
}

int str_byte(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    long long pos = RelativePosition(luaL_optint(L, 2, 1), l);
    if (pos <= 0 || static_cast<size_t>(pos) > l) return 0;
    lua_pushnumber(L, uchar(s[pos - 1]));
    return 1;
}

int str_char(lua_State* L)
{
    int n = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    for (int i = 1; i <= n; ++i) {
        int c = luaL_checkint(L, i);
        luaL_argcheck(L, uchar(static_cast<char>(c)) == c, i, "invalid value");
        luaL_addchar(&b, static_cast<char>(c));
    }
    luaL_pushresult(&b);
    return 1;
}

int DumpWriter(lua_State*, const void* p, size_t size, void* data)
{
    luaL_addlstring(static_cast<luaL_Buffer*>(data), static_cast<const char*>(p), size);
    return 1;
}

int str_dump(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 1);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    if (!lua_dump(L, DumpWriter, &b)) luaL_error(L, "unable to dump given function");
    luaL_pushresult(&b);
    return 1;
}

// ---------------------------------------------------------------------------
// Pattern matching

constexpr int kMaxCaptures = 32;
constexpr long kCapUnfinished = -1;
constexpr long kCapPosition = -2;
constexpr char kEscape = '%';
constexpr const char* kSpecials = "^$*+?.([%-";
// Nesting of the matcher's recursion (captures, optional and repeated
// items); deeper patterns are refused instead of exhausting the C stack.
constexpr int kMaxMatchDepth = 250;

struct TMatchState {
    const char* mSrcInit;
    const char* mSrcEnd;
    lua_State* L;
    int mLevel;
    int mDepth;
    struct {
        const char* mInit;
        long mLen;
    } mCapture[kMaxCaptures];
};

const char* Match(TMatchState* ms, const char* s, const char* p);

int CheckCapture(TMatchState* ms, int l)
{
    l -= '1';
    if (l < 0 || l >= ms->mLevel || ms->mCapture[l].mLen == kCapUnfinished)
        return luaL_error(ms->L, "invalid capture index");
    return l;
}

int CaptureToClose(TMatchState* ms)
{
    int level = ms->mLevel;
    for (--level; level >= 0; --level) {
        if (ms->mCapture[level].mLen == kCapUnfinished) return level;
    }
    return luaL_error(ms->L, "invalid pattern capture");
}

// p points just past a set's '['.
const char* SetEnd(TMatchState* ms, const char* p)
{
    if (*p == '^') ++p;
    do {  // the first byte of a set may be ']'
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (missing `]')");
        if (*p++ == kEscape && *p != '\0') ++p;
    } while (*p != ']');
    return p + 1;
}

// Taken inline: the matcher asks for the end of every item it meets, and
// most items are single bytes.
[[gnu::always_inline]] inline const char* ClassEnd(TMatchState* ms, const char* p)
{
    switch (*p++) {
    case kEscape:
        if (*p == '\0') luaL_error(ms->L, "malformed pattern (ends with `%%')");
        return p + 1;
    case '[':
        return SetEnd(ms, p);
    default:
        return p;
    }
}

// Byte classes of the pattern language. The program never leaves the C
// locale, where the C library's tests answer for ASCII alone; one table read
// per byte tested replaces a call into the C library.
enum : uint16_t {
    kAlpha = 1 << 0,
    kCntrl = 1 << 1,
    kDigit = 1 << 2,
    kLower = 1 << 3,
    kPunct = 1 << 4,
    kSpace = 1 << 5,
    kUpper = 1 << 6,
    kAlnum = 1 << 7,
    kXdigit = 1 << 8,
    kZero = 1 << 9,
    kComplement = 1 << 10,  // of a class letter in upper case
};

constexpr std::array<uint16_t, 256> kByteClasses = [] {
    std::array<uint16_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool digit = c >= '0' && c <= '9';
        const bool graphic = c > ' ' && c < 127;
        uint16_t k = 0;
        if (lower || upper) k |= kAlpha;
        if (c < ' ' || c == 127) k |= kCntrl;
        if (digit) k |= kDigit;
        if (lower) k |= kLower;
        if (graphic && !lower && !upper && !digit) k |= kPunct;
        if ((c >= '\t' && c <= '\r') || c == ' ') k |= kSpace;
        if (upper) k |= kUpper;
        if (lower || upper || digit) k |= kAlnum;
        if (digit || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')) k |= kXdigit;
        if (c == 0) k |= kZero;
        classes[c] = k;
    }
    return classes;
}();

// The class a letter after '%' names, 0 for bytes that stand for themselves.
constexpr std::array<uint16_t, 256> kLetterClasses = [] {
    std::array<uint16_t, 256> classes{};
    const struct {
        char letter;
        uint16_t k;
    } named[] = {{'a', kAlpha}, {'c', kCntrl}, {'d', kDigit}, {'l', kLower}, {'p', kPunct},
                 {'s', kSpace}, {'u', kUpper}, {'w', kAlnum}, {'x', kXdigit}, {'z', kZero}};
    for (const auto& n : named) {
        classes[uchar(n.letter)] = n.k;
        classes[uchar(n.letter) - 'a' + 'A'] = n.k | kComplement;
    }
    return classes;
}();

// k: an entry of kLetterClasses other than 0.
bool InClass(int c, uint16_t k)
{
    return ((kByteClasses[c] & k) != 0) != ((k & kComplement) != 0);
}

bool MatchClass(int c, int cl)
{
    const uint16_t k = kLetterClasses[cl];
    return k != 0 ? InClass(c, k) : cl == c;
}

// p points at the set's '[' and ec at its closing ']'.
bool MatchBracketClass(int c, const char* p, const char* ec)
{
    bool sig = true;
    if (p[1] == '^') {
        sig = false;
        ++p;
    }
    while (++p < ec) {
        if (*p == kEscape) {
            ++p;
            if (MatchClass(c, uchar(*p))) return sig;
        } else if (p[1] == '-' && p + 2 < ec) {
            p += 2;
            if (uchar(p[-2]) <= c && c <= uchar(*p)) return sig;
        } else if (uchar(*p) == c) {
            return sig;
        }
    }
    return !sig;
}

bool SingleMatch(int c, const char* p, const char* ep)
{
    switch (*p) {
    case '.': return true;
    case kEscape: return MatchClass(c, uchar(p[1]));
    case '[': return MatchBracketClass(c, p, ep - 1);
    default: return uchar(*p) == c;
    }
}

const char* MatchBalance(TMatchState* ms, const char* s, const char* p)
{
    if (p[0] == '\0' || p[1] == '\0') luaL_error(ms->L, "unbalanced pattern");
    if (s >= ms->mSrcEnd || *s != *p) return nullptr;
    int b = *p;
    int e = p[1];
    int open = 1;
    while (++s < ms->mSrcEnd) {
        if (*s == e) {
            if (--open == 0) return s + 1;
        } else if (*s == b) {
            ++open;
        }
    }
    return nullptr;
}

// How many bytes from s on the single-byte item p..ep matches in a row. The
// item is decoded once for the run rather than once per byte.
long RunLength(const char* s, const char* end, const char* p, const char* ep)
{
    const char* q = s;
    switch (*p) {
    case '.':
        return static_cast<long>(end - s);
    case kEscape:
        if (const uint16_t k = kLetterClasses[uchar(p[1])]) {
            while (q < end && InClass(uchar(*q), k)) ++q;
        } else {
            while (q < end && *q == p[1]) ++q;
        }
        break;
    case '[':
        while (q < end && MatchBracketClass(uchar(*q), p, ep - 1)) ++q;
        break;
    default:
        while (q < end && *q == *p) ++q;
        break;
    }
    return static_cast<long>(q - s);
}

const char* MaxExpand(TMatchState* ms, const char* s, const char* p, const char* ep)
{
    long i = RunLength(s, ms->mSrcEnd, p, ep);
    for (; i >= 0; --i) {  // try the longest repetition first
        const char* res = Match(ms, s + i, ep + 1);
        if (res) return res;
    }
    return nullptr;
}

const char* MinExpand(TMatchState* ms, const char* s, const char* p, const char* ep)
{
    for (;;) {
        const char* res = Match(ms, s, ep + 1);
        if (res) return res;
        if (s < ms->mSrcEnd && SingleMatch(uchar(*s), p, ep)) ++s;
        else return nullptr;
    }
}

const char* StartCapture(TMatchState* ms, const char* s, const char* p, long what)
{
    if (ms->mLevel >= kMaxCaptures) luaL_error(ms->L, "too many captures");
    ms->mCapture[ms->mLevel].mInit = s;
    ms->mCapture[ms->mLevel].mLen = what;
    ms->mLevel++;
    const char* res = Match(ms, s, p);
    if (!res) ms->mLevel--;
    return res;
}

const char* EndCapture(TMatchState* ms, const char* s, const char* p)
{
    int l = CaptureToClose(ms);
    ms->mCapture[l].mLen = static_cast<long>(s - ms->mCapture[l].mInit);
    const char* res = Match(ms, s, p);
    if (!res) ms->mCapture[l].mLen = kCapUnfinished;
    return res;
}

const char* MatchCapture(TMatchState* ms, const char* s, int l)
{
    l = CheckCapture(ms, l);
    size_t len = static_cast<size_t>(ms->mCapture[l].mLen);
    if (static_cast<size_t>(ms->mSrcEnd - s) >= len && std::memcmp(ms->mCapture[l].mInit, s, len) == 0)
        return s + len;
    return nullptr;
}

const char* MatchItems(TMatchState* ms, const char* s, const char* p)
{
    for (;;) {
        switch (*p) {
        case '(':
            if (p[1] == ')') return StartCapture(ms, s, p + 2, kCapPosition);
            return StartCapture(ms, s, p + 1, kCapUnfinished);
        case ')':
            return EndCapture(ms, s, p + 1);
        case '\0':
            return s;
        case kEscape:
            if (p[1] == 'b') {
                s = MatchBalance(ms, s, p + 2);
                if (!s) return nullptr;
                p += 4;
                continue;
            }
            if (p[1] == 'f') {
                p += 2;
                if (*p != '[') luaL_error(ms->L, "missing `[' after `%%f' in pattern");
                const char* ep = ClassEnd(ms, p);
                int previous = s == ms->mSrcInit ? 0 : uchar(s[-1]);
                int current = s < ms->mSrcEnd ? uchar(*s) : 0;
                if (MatchBracketClass(previous, p, ep - 1) || !MatchBracketClass(current, p, ep - 1)) return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(uchar(p[1]))) {
                s = MatchCapture(ms, s, uchar(p[1]));
                if (!s) return nullptr;
                p += 2;
                continue;
            }
            break;
        case '$':
            if (p[1] == '\0') return s == ms->mSrcEnd ? s : nullptr;
            break;
        default:
            break;
        }
        const char* ep = ClassEnd(ms, p);
        bool m = s < ms->mSrcEnd && SingleMatch(uchar(*s), p, ep);
        switch (*ep) {
        case '?':
            if (m) {
                const char* res = Match(ms, s + 1, ep + 1);
                if (res) return res;
            }
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(ms, s, p, ep);
        case '+':
            return m ? MaxExpand(ms, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(ms, s, p, ep);
        default:
            if (!m) return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

const char* Match(TMatchState* ms, const char* s, const char* p)
{
    if (++ms->mDepth > kMaxMatchDepth) luaL_error(ms->L, "pattern too complex");
    const char* res = MatchItems(ms, s, p);
    --ms->mDepth;
    return res;
}

void InitMatch(TMatchState* ms, lua_State* L, const char* s, size_t l)
{
    ms->L = L;
    ms->mSrcInit = s;
    ms->mSrcEnd = s + l;
    ms->mLevel = 0;
    ms->mDepth = 0;
}

// The byte every match of p starts with, when p opens (after at most
// kMaxCaptures captures) with a literal byte that is not optional; else -1.
// A start at any other byte fails on that item, before anything could raise
// an error or leave a trace, so a scan may pass over such starts unmatched.
int FirstLiteral(const char* p)
{
    for (int opened = 0; *p == '('; ++opened) {
        if (opened == kMaxCaptures) return -1;
        p += p[1] == ')' ? 2 : 1;
    }
    const char* ep = p + 1;
    switch (*p) {
    case '\0':
    case '(':
    case ')':
    case '.':
    case '[':
    case '$':
        return -1;
    case kEscape:
        // A letter or digit after '%' is a class or a special item.
        if (p[1] == '\0' || std::isalnum(uchar(p[1]))) return -1;
        ++p;
        ++ep;
        break;
    default:
        break;
    }
    return *ep == '?' || *ep == '*' || *ep == '-' ? -1 : uchar(*p);
}

// The first place from s on where a match may start, given FirstLiteral's
// answer first; nullptr when there is none up to the end.
const char* NextStart(const TMatchState& ms, const char* s, int first)
{
    if (first < 0) return s;
    return static_cast<const char*>(std::memchr(s, first, static_cast<size_t>(ms.mSrcEnd - s)));
}

// Pushes capture i; with no captures at all, capture 0 is the whole match s..e.
void PushOneCapture(TMatchState* ms, int i, const char* s, const char* e)
{
    if (i >= ms->mLevel) {
        if (i == 0) lua_pushlstring(ms->L, s, static_cast<size_t>(e - s));
        else luaL_error(ms->L, "invalid capture index");
        return;
    }
    long l = ms->mCapture[i].mLen;
    if (l == kCapUnfinished) luaL_error(ms->L, "unfinished capture");
    if (l == kCapPosition) lua_pushnumber(ms->L, static_cast<lua_Number>(ms->mCapture[i].mInit - ms->mSrcInit + 1));
    else lua_pushlstring(ms->L, ms->mCapture[i].mInit, static_cast<size_t>(l));
}

int PushCaptures(TMatchState* ms, const char* s, const char* e)
{
    int nlevels = (ms->mLevel == 0 && s) ? 1 : ms->mLevel;
    luaL_checkstack(ms->L, nlevels, "too many captures");
    for (int i = 0; i < nlevels; ++i) PushOneCapture(ms, i, s, e);
    return nlevels;
}

const char* FindPlain(const char* s, size_t l, const char* p, size_t lp)
{
    if (lp == 0) return s;
    if (lp > l) return nullptr;
    const char* last = s + (l - lp);
    for (const char* c = s; c <= last; ++c) {
        c = static_cast<const char*>(std::memchr(c, *p, static_cast<size_t>(last - c) + 1));
        if (!c) return nullptr;
        if (std::memcmp(c + 1, p + 1, lp - 1) == 0) return c;
    }
    return nullptr;
}

int str_find(lua_State* L)
{
    size_t l;
    size_t lp;
    const char* s = luaL_checklstring(L, 1, &l);
    const char* p = luaL_checklstring(L, 2, &lp);
    long long init = RelativePosition(luaL_optint(L, 3, 1), l) - 1;
    if (init < 0) init = 0;
    else if (init > static_cast<long long>(l)) init = static_cast<long long>(l);
    if (lua_toboolean(L, 4) || !std::strpbrk(p, kSpecials)) {
        const char* found = FindPlain(s + init, l - static_cast<size_t>(init), p, lp);
        if (found) {
            lua_pushnumber(L, static_cast<lua_Number>(found - s + 1));
            lua_pushnumber(L, static_cast<lua_Number>(found - s + static_cast<long long>(lp)));
            return 2;
        }
    } else {
        TMatchState ms;
        bool anchor = *p == '^';
        if (anchor) ++p;
        InitMatch(&ms, L, s, l);
        const int first = anchor ? -1 : FirstLiteral(p);
        const char* s1 = s + init;
        do {
            s1 = NextStart(ms, s1, first);
            if (!s1) break;
            ms.mLevel = 0;
            const char* e = Match(&ms, s1, p);
            if (e) {
                lua_pushnumber(L, static_cast<lua_Number>(s1 - s + 1));
                lua_pushnumber(L, static_cast<lua_Number>(e - s));
                return PushCaptures(&ms, nullptr, nullptr) + 2;
            }
        } while (s1++ < ms.mSrcEnd && !anchor);
    }
    lua_pushnil(L);
    return 1;
}

// The subject, the pattern and the position reached are the closure's
// upvalues, read and written in place: through the C interface each step
// paid for five calls around a match of a few bytes.
int GfindStep(lua_State* L)
{
    const LString* subject = tsvalue(luaA_index(L, lua_upvalueindex(1)));
    const char* s = subject->str();
    const char* p = svalue(luaA_index(L, lua_upvalueindex(2)));
    TObject* position = luaA_index(L, lua_upvalueindex(3));
    TMatchState ms;
    InitMatch(&ms, L, s, subject->len);
    const int first = FirstLiteral(p);
    for (const char* src = s + static_cast<size_t>(nvalue(position)); src <= ms.mSrcEnd; ++src) {
        src = NextStart(ms, src, first);
        if (!src) break;
        ms.mLevel = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            lua_Number next = static_cast<lua_Number>(e - s);
            if (e == src) next += 1;  // an empty match moves on by one byte
            setnvalue(position, next);
            return PushCaptures(&ms, src, e);
        }
    }
    return 0;
}

int str_gfind(lua_State* L)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushnumber(L, 0);
    lua_pushcclosure(L, GfindStep, 3);
    return 1;
}

// Appends the text of the string or number on top of the stack and pops it.
void AddTop(lua_State* L, LuaBytes& b)
{
    const char* text = lua_tostring(L, -1);
    b.append(text, lua_strlen(L, -1));
    lua_pop(L, 1);
}

// Appends the text of finished capture i, as its string or position would
// read, without making a string of it first.
void AddCapture(const TMatchState* ms, LuaBytes& b, int i)
{
    long l = ms->mCapture[i].mLen;
    if (l != kCapPosition) {
        b.append(ms->mCapture[i].mInit, static_cast<size_t>(l));
        return;
    }
    char text[LUAI_NUMBUFFSIZE];
    int len = luaO_number2str(static_cast<lua_Number>(ms->mCapture[i].mInit - ms->mSrcInit + 1), text);
    b.append(text, static_cast<size_t>(len));
}

// Adds the replacement of the match s..e: the replacement string news (of
// l bytes) with its capture references or, when news is null, the result of
// the replacement function.
void AddReplacement(TMatchState* ms, LuaBytes& b, const char* s, const char* e, const char* news, size_t l)
{
    lua_State* L = ms->L;
    if (!news) {
        lua_pushvalue(L, 3);
        int n = PushCaptures(ms, s, e);
        lua_call(L, n, 1);
        if (lua_type(L, -1) == LUA_TWSTRING) luaL_argerror(L, 3, "string expected, got wstring");
        if (lua_isstring(L, -1)) {
            AddTop(L, b);
        } else {
            lua_pop(L, 1);
            b.append(s, static_cast<size_t>(e - s));
        }
        return;
    }
    for (size_t i = 0; i < l; ++i) {
        if (news[i] != kEscape || i + 1 == l) {
            b.push_back(news[i]);
            continue;
        }
        ++i;
        if (news[i] == '0') {
            b.append(s, static_cast<size_t>(e - s));
        } else if (std::isdigit(uchar(news[i]))) {
            AddCapture(ms, b, CheckCapture(ms, news[i]));
        } else {
            b.push_back(news[i]);
        }
    }
}

int str_gsub(lua_State* L)
{
    size_t srcl;
    const char* src = luaL_checklstring(L, 1, &srcl);
    const char* p = luaL_checkstring(L, 2);
    int maxN = luaL_optint(L, 4, static_cast<int>(srcl < 0x7ffffffe ? srcl + 1 : 0x7fffffff));
    if (lua_type(L, 3) == LUA_TWSTRING) luaL_typerror(L, 3, "string");
    luaL_argcheck(L, lua_gettop(L) >= 3 && (lua_isstring(L, 3) || lua_isfunction(L, 3)), 3,
                  "string or function expected");
    // A number becomes its text once; the text is read once for all matches.
    const char* news = lua_isstring(L, 3) ? lua_tostring(L, 3) : nullptr;
    const size_t newl = news ? lua_strlen(L, 3) : 0;
    bool anchor = *p == '^';
    if (anchor) ++p;
    TMatchState ms;
    InitMatch(&ms, L, src, srcl);
    // The result grows in one native area, as table.concat's does: a script
    // buffer would make and rejoin its pieces as strings level by level.
    LuaBytes b{TStateAllocator<char>(L)};
    // A replacement mostly leaves the text about as long as it was: the
    // result starts with room for the whole source instead of growing to it
    // step by step, each step a copy into fresh memory.
    b.reserve(srcl);
    const int first = anchor ? -1 : FirstLiteral(p);
    int n = 0;
    while (n < maxN) {
        const char* start = NextStart(ms, src, first);
        if (!start) break;
        b.append(src, static_cast<size_t>(start - src));  // unmatched, as they stand
        src = start;
        ms.mLevel = 0;
        const char* e = Match(&ms, src, p);
        if (e) {
            ++n;
            AddReplacement(&ms, b, src, e, news, newl);
        }
        if (e && e > src) src = e;
        else if (src < ms.mSrcEnd) b.push_back(*src++);
        else break;
        if (anchor) break;
    }
    b.append(src, static_cast<size_t>(ms.mSrcEnd - src));
    lua_pushlstring(L, b.data(), b.size());
    lua_pushnumber(L, n);
    return 2;
}

// ---------------------------------------------------------------------------
// Formatting

constexpr const char* kFormatFlags = "-+ #0";
// Longest format item, from '%' to the option letter.
constexpr size_t kMaxFormat = 20;
// Largest text of one formatted item.
constexpr size_t kMaxItem = 512;

void AddQuoted(luaL_Buffer* b, const char* s, size_t l)
{
    luaL_addchar(b, '"');
    for (; l > 0; --l, ++s) {
        switch (*s) {
        case '"':
        case '\\':
        case '\n':
            luaL_addchar(b, '\\');
            luaL_addchar(b, *s);
            break;
        case '\0':
            luaL_addlstring(b, "\\000", 4);
            break;
        default:
            luaL_addchar(b, *s);
            break;
        }
    }
    luaL_addchar(b, '"');
}

// The escape letter of the control characters 7 to 13, or 0.
char ControlEscape(unsigned c)
{
    return (c >= 7 && c <= 13) ? "abtnvfr"[c - 7] : 0;
}

// One character of a script literal: escapes for the control characters,
// quote and backslash, printable bytes as themselves, any other unit in hex.
void AddLiteralUnit(luaL_Buffer* b, unsigned c, bool wide)
{
    if (char e = ControlEscape(c)) {
        luaL_addchar(b, '\\');
        luaL_addchar(b, e);
    } else if (c == '"' || c == '\\') {
        luaL_addchar(b, '\\');
        luaL_addchar(b, static_cast<char>(c));
    } else if (c < 256 && std::isprint(static_cast<int>(c))) {
        luaL_addchar(b, static_cast<char>(c));
    } else {
        char hex[8];
        std::snprintf(hex, sizeof hex, wide ? "\\x%04x" : "\\x%02x", c);
        luaL_addstring(b, hex);
    }
}

// A script literal that reads back as the same value (narrow or wide).
void AddLiteral(lua_State* L, luaL_Buffer* b, int arg)
{
    if (lua_type(L, arg) == LUA_TWSTRING) {
        size_t n = lua_strlen(L, arg);
        const lua_WChar* w = lua_towstring(L, arg);
        luaL_addlstring(b, "L\"", 2);
        for (size_t i = 0; i < n; ++i) AddLiteralUnit(b, w[i], true);
    } else {
        size_t l;
        const char* s = luaL_checklstring(L, arg, &l);
        luaL_addchar(b, '"');
        for (size_t i = 0; i < l; ++i) AddLiteralUnit(b, uchar(s[i]), false);
    }
    luaL_addchar(b, '"');
}

// Appends the number of argument arg as raw bytes in host order.
void AddBinary(lua_State* L, luaL_Buffer* b, int arg, char which)
{
    switch (which) {
    case 'F': {
        double d = luaL_checknumber(L, arg);
        luaL_addlstring(b, reinterpret_cast<const char*>(&d), sizeof d);
        break;
    }
    case 'f': {
        float f = static_cast<float>(luaL_checknumber(L, arg));
        luaL_addlstring(b, reinterpret_cast<const char*>(&f), sizeof f);
        break;
    }
    case 'd': {
        uint32_t v = luaV_tointeger32(luaL_checknumber(L, arg));
        luaL_addlstring(b, reinterpret_cast<const char*>(&v), sizeof v);
        break;
    }
    case 'w': {
        uint16_t v = static_cast<uint16_t>(luaV_tointeger32(luaL_checknumber(L, arg)));
        luaL_addlstring(b, reinterpret_cast<const char*>(&v), sizeof v);
        break;
    }
    case 'b':
        luaL_addchar(b, static_cast<char>(luaV_tointeger32(luaL_checknumber(L, arg))));
        break;
    default:
        break;
    }
}

// Copies one format item ("%-5.2f") into form; returns the position
// of its option letter.
const char* ScanFormat(lua_State* L, const char* strfrmt, char* form, bool* hasPrecision)
{
    const char* p = strfrmt;
    while (*p != '\0' && std::strchr(kFormatFlags, *p)) ++p;
    if (std::isdigit(uchar(*p))) ++p;
    if (std::isdigit(uchar(*p))) ++p;
    if (*p == '.') {
        ++p;
        *hasPrecision = true;
        if (std::isdigit(uchar(*p))) ++p;
        if (std::isdigit(uchar(*p))) ++p;
    }
    if (std::isdigit(uchar(*p))) luaL_error(L, "invalid format (width or precision too long)");
    if (static_cast<size_t>(p - strfrmt) + 2 > kMaxFormat) luaL_error(L, "invalid format (too long)");
    form[0] = '%';
    size_t n = static_cast<size_t>(p - strfrmt) + 1;
    std::memcpy(form + 1, strfrmt, n);
    form[n + 1] = '\0';
    return p;
}

int str_format(lua_State* L)
{
    int arg = 1;
    size_t sfl;
    const char* strfrmt = luaL_checklstring(L, arg, &sfl);
    const char* strfrmtEnd = strfrmt + sfl;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (strfrmt < strfrmtEnd) {
        if (*strfrmt != '%') {
            luaL_addchar(&b, *strfrmt++);
            continue;
        }
        if (*++strfrmt == '%') {
            luaL_addchar(&b, *strfrmt++);
            continue;
        }
        if (std::isdigit(uchar(*strfrmt)) && strfrmt[1] == '$') return luaL_error(L, "obsolete option (d$) to `format'");
        ++arg;
        char form[kMaxFormat + 4];
        char buff[kMaxItem];
        bool hasPrecision = false;
        const char* option = ScanFormat(L, strfrmt, form, &hasPrecision);
        strfrmt = option + (*option ? 1 : 0);
        int len = 0;
        switch (*option) {
        case 'c':
        case 'd':
        case 'i':
            len = std::snprintf(buff, sizeof buff, form, static_cast<int32_t>(luaV_tointeger32(luaL_checknumber(L, arg))));
            break;
        case 'o':
        case 'u':
        case 'x':
        case 'X':
            len = std::snprintf(buff, sizeof buff, form, static_cast<unsigned>(luaV_tointeger32(luaL_checknumber(L, arg))));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            len = luaO_formatfloat(buff, sizeof buff, form, luaL_checknumber(L, arg));
            break;
        case 'q': {
            size_t l;
            const char* s = luaL_checklstring(L, arg, &l);
            AddQuoted(&b, s, l);
            continue;
        }
        case 's': {
            size_t l;
            const char* s = luaL_checklstring(L, arg, &l);
            if (!hasPrecision && l >= 100) {
                // Long strings are added whole rather than cut by the item limit.
                lua_pushvalue(L, arg);
                luaL_addvalue(&b);
                continue;
            }
            len = std::snprintf(buff, sizeof buff, form, s);
            break;
        }
        case 'B':
            if (!lua_isnoneornil(L, arg) && !lua_isboolean(L, arg)) luaL_typerror(L, arg, "boolean");
            luaL_addstring(&b, lua_toboolean(L, arg) ? "true" : "false");
            continue;
        case 'Q':
            AddLiteral(L, &b, arg);
            continue;
        case 'b': {
            char which = *strfrmt;
            if (which) ++strfrmt;
            AddBinary(L, &b, arg, which);
            continue;
        }
        default:
            return luaL_error(L, "invalid option to `format'");
        }
        if (len < 0) len = 0;
        if (static_cast<size_t>(len) >= sizeof buff) len = static_cast<int>(sizeof buff) - 1;
        luaL_addlstring(&b, buff, static_cast<size_t>(len));
    }
    luaL_pushresult(&b);
    return 1;
}

// ---------------------------------------------------------------------------
// Literal decoding

int HexValue(int c)
{
    if (std::isdigit(c)) return c - '0';
    return std::tolower(c) - 'a' + 10;
}

int str_lualex(lua_State* L)
{
    size_t l;
    const char* s = luaL_checklstring(L, 1, &l);
    bool wide = luaV_tointeger32(luaL_checknumber(L, 2)) != 0;
    const char* end = s + l;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (s < end) {
        unsigned value;
        if (*s != '\\') {
            value = uchar(*s++);
        } else if (++s == end) {
            value = 0;  // a trailing backslash stands for the zero byte
        } else {
            int c = uchar(*s++);
            switch (c) {
            case 'a': value = 7; break;
            case 'b': value = 8; break;
            case 'f': value = 12; break;
            case 'n': value = 10; break;
            case 'r': value = 13; break;
            case 't': value = 9; break;
            case 'v': value = 11; break;
            case 'x': {
                int maxDigits = wide ? 4 : 2;
                int digits = 0;
                value = 0;
                while (digits < maxDigits && s < end && std::isxdigit(uchar(*s))) {
                    value = value * 16 + static_cast<unsigned>(HexValue(uchar(*s++)));
                    ++digits;
                }
                if (digits == 0) value = 'x';
                break;
            }
            default:
                if (std::isdigit(c)) {
                    value = static_cast<unsigned>(c - '0');
                    for (int i = 1; i < 3 && s < end && std::isdigit(uchar(*s)); ++i)
                        value = value * 10 + static_cast<unsigned>(*s++ - '0');
                    value %= 256;
                } else {
                    value = static_cast<unsigned>(c);
                }
                break;
            }
        }
        luaL_addchar(&b, static_cast<char>(value & 0xFF));
        if (wide) luaL_addchar(&b, static_cast<char>((value >> 8) & 0xFF));
    }
    luaL_pushresult(&b);
    return 1;
}

const luaL_reg kStringFunctions[] = {
    {"len", str_len},
    {"sub", str_sub},
    {"lower", str_lower},
    {"upper", str_upper},
    {"char", str_char},
    {"rep", str_rep},
    {"byte", str_byte},
    {"format", str_format},
    {"dump", str_dump},
    {"find", str_find},
    {"gfind", str_gfind},
    {"gsub", str_gsub},
    {"lualex", str_lualex},
    {nullptr, nullptr},
};

const luaL_reg kPackFunctions[] = {
    {"pack", str_pack},
    {"unpack", str_unpack},
    {nullptr, nullptr},
};

} // namespace

int luaopen_string(lua_State* L)
{
    luaL_openlib(L, "string", kStringFunctions, 0);
    lua_pushvalue(L, -1);
    lua_settypetable(L, LUA_TSTRING);
    luaL_openlib(L, "string", kPackFunctions, 0);
    lua_pop(L, 1);
    return 1;
}
