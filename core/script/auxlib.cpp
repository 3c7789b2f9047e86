// The helper layer between the interpreter's C interface and every piece of
// code that registers or calls script functions.
#include "core/script/auxlib.h"

#include "core/script/api.h"
#include "core/script/scriptfile.h"
#include "core/script/stringtable.h"
#include "core/script/table.h"
#include "core/script/vm.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Registry integer key of the weak table of explicit array sizes.
constexpr int kArraySizeRef = 2;

// Keep at most this many buffer pieces on the stack.
constexpr int kBufferPieceLimit = LUA_MINSTACK / 2;

int AbsIndex(lua_State* L, int i)
{
    return (i > 0 || i <= LUA_REGISTRYINDEX) ? i : lua_gettop(L) + i + 1;
}

void TagError(lua_State* L, int narg, int tag)
{
    luaL_typerror(L, narg, lua_typename(L, tag));
}

} // namespace

// ---------------------------------------------------------------------------
// Errors and argument checks

int luaL_argerror(lua_State* L, int narg, const char* extramsg)
{
    lua_Debug ar;
    const char* name = nullptr;
    if (lua_getstack(L, 0, &ar)) {
        lua_getinfo(L, "n", &ar);
        name = ar.name;
        if (ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) {
            --narg;  // the caller does not count `self'
            if (narg == 0) return luaL_error(L, "calling `%s' on bad self (%s)", name ? name : "?", extramsg);
        }
    }
    return luaL_error(L, "bad argument #%d to `%s' (%s)", narg, name ? name : "?", extramsg);
}

int luaL_typerror(lua_State* L, int narg, const char* tname)
{
    const char* msg = lua_pushfstring(L, "%s expected, got %s", tname, lua_typename(L, lua_type(L, narg)));
    return luaL_argerror(L, narg, msg);
}

void luaL_checktype(lua_State* L, int narg, int t)
{
    if (lua_type(L, narg) != t) TagError(L, narg, t);
}

void luaL_checkany(lua_State* L, int narg)
{
    if (lua_type(L, narg) == LUA_TNONE) luaL_argerror(L, narg, "value expected");
}

const char* luaL_checklstring(lua_State* L, int narg, size_t* len)
{
    const char* s = lua_tostring(L, narg);
    if (!s) TagError(L, narg, LUA_TSTRING);
    if (len) *len = lua_strlen(L, narg);
    return s;
}

const char* luaL_optlstring(lua_State* L, int narg, const char* def, size_t* len)
{
    if (lua_isnoneornil(L, narg)) {
        if (len) *len = def ? std::strlen(def) : 0;
        return def;
    }
    return luaL_checklstring(L, narg, len);
}

const lua_WChar* luaL_checkwstring(lua_State* L, int narg, size_t* len)
{
    const lua_WChar* s = lua_towstring(L, narg);
    if (!s) TagError(L, narg, LUA_TWSTRING);
    if (len) *len = lua_strlen(L, narg);
    return s;
}

lua_Number luaL_checknumber(lua_State* L, int narg)
{
    // Arguments that already are numbers, the usual case, need no conversion.
    if (narg > 0 && L->base + (narg - 1) < L->top && ttisnumber(L->base + (narg - 1)))
        return nvalue(L->base + (narg - 1));
    lua_Number d = lua_tonumber(L, narg);
    if (d == 0 && !lua_isnumber(L, narg)) TagError(L, narg, LUA_TNUMBER);
    return d;
}

lua_Number luaL_optnumber(lua_State* L, int narg, lua_Number def)
{
    return lua_isnoneornil(L, narg) ? def : luaL_checknumber(L, narg);
}

int luaL_checkint(lua_State* L, int narg)
{
    return luaV_toint(luaL_checknumber(L, narg));
}

int luaL_optint(lua_State* L, int narg, int def)
{
    return lua_isnoneornil(L, narg) ? def : luaL_checkint(L, narg);
}

void luaL_checkstack(lua_State* L, int space, const char* msg)
{
    if (!lua_checkstack(L, space)) luaL_error(L, "stack overflow (%s)", msg);
}

void luaL_where(lua_State* L, int level)
{
    lua_Debug ar;
    if (lua_getstack(L, level, &ar)) {
        lua_getinfo(L, "Sl", &ar);
        if (ar.currentline > 0) {
            lua_pushfstring(L, "%s:%d: ", ar.short_src, ar.currentline);
            return;
        }
    }
    lua_pushliteral(L, "");
}

int luaL_error(lua_State* L, const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    luaL_where(L, 1);
    lua_pushvfstring(L, fmt, args);
    va_end(args);
    lua_concat(L, 2);
    return lua_error(L);
}

// ---------------------------------------------------------------------------
// Metatables and registration

int luaL_getmetafield(lua_State* L, int obj, const char* event)
{
    if (!lua_getmetatable(L, obj)) return 0;
    lua_pushstring(L, event);
    lua_rawget(L, -2);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 2);
        return 0;
    }
    lua_remove(L, -2);
    return 1;
}

int luaL_callmeta(lua_State* L, int obj, const char* event)
{
    obj = AbsIndex(L, obj);
    if (!luaL_getmetafield(L, obj, event)) return 0;
    lua_pushvalue(L, obj);
    lua_call(L, 1, 1);
    return 1;
}

void luaL_openlib(lua_State* L, const char* libname, const luaL_reg* l, int nup)
{
    if (libname) {
        lua_pushstring(L, libname);
        lua_gettable(L, LUA_GLOBALSINDEX);
        if (lua_isnil(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushstring(L, libname);
            lua_pushvalue(L, -2);
            lua_settable(L, LUA_GLOBALSINDEX);
        }
        lua_insert(L, -(nup + 1));
    }
    for (; l->name; ++l) {
        lua_pushstring(L, l->name);
        for (int i = 0; i < nup; ++i) lua_pushvalue(L, -(nup + 1));
        lua_pushcclosure(L, l->func, nup);
        lua_settable(L, -(nup + 3));
    }
    lua_pop(L, nup);
}

// ---------------------------------------------------------------------------
// Array sizes

namespace {

// Pushes the sizes table, or nil when none exists and create is false.
void PushSizes(lua_State* L, bool create)
{
    lua_rawgeti(L, LUA_REGISTRYINDEX, kArraySizeRef);
    if (!lua_isnil(L, -1) || !create) return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setmetatable(L, -2);
    lua_pushliteral(L, "__mode");
    lua_pushliteral(L, "k");
    lua_rawset(L, -3);
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_REGISTRYINDEX, kArraySizeRef);
}

// A size as stored: its integer value, or -1 when it is not a number.
int SizeOf(const TObject* o)
{
    return ttisnumber(o) ? luaV_toint(nvalue(o)) : -1;
}

// The key "n", interned so that tables compare it by identity.
LString* NameN(lua_State* L)
{
    return luaS_newliteral(L, "n");
}

} // namespace

void luaL_setn(lua_State* L, int t, int n)
{
    Table* h = hvalue(luaA_index(L, t));
    TObject key;
    setsvalue(&key, NameN(L));
    if (SizeOf(luaH_get(h, &key)) >= 0) {
        setnvalue(luaH_set(L, h, &key), n);
        return;
    }
    PushSizes(L, true);
    sethvalue(&key, h);
    setnvalue(luaH_set(L, hvalue(L->top - 1), &key), n);
    lua_pop(L, 1);
}

// The size given by the field n or by setn, else a count from 1 up to the
// first nil. The table is read in place: table.insert asks on every call,
// and through the C interface each question cost a string, a push, a read
// and a pop, and the count as much for every element.
int luaL_getn(lua_State* L, int t)
{
    Table* h = hvalue(luaA_index(L, t));
    int n = SizeOf(luaH_getstr(h, NameN(L)));
    if (n >= 0) return n;
    const TObject* sizes = luaH_getnum(hvalue(registry(L)), kArraySizeRef);
    if (ttistable(sizes)) {
        TObject key;
        sethvalue(&key, h);
        n = SizeOf(luaH_get(hvalue(sizes), &key));
        if (n >= 0) return n;
    }
    return luaH_count(h);
}

// ---------------------------------------------------------------------------
// Buffers

namespace {

size_t BufferLength(const luaL_Buffer* B)
{
    return static_cast<size_t>(B->p - B->buffer);
}

size_t BufferFree(const luaL_Buffer* B)
{
    return LUAL_BUFFERSIZE - BufferLength(B);
}

// Turns the buffer area into a piece on the stack; false when it was empty.
bool EmptyBuffer(luaL_Buffer* B)
{
    size_t l = BufferLength(B);
    if (l == 0) return false;
    if (B->wide) {
        lua_WChar units[LUAL_BUFFERSIZE / 2];
        std::memcpy(units, B->buffer, l & ~size_t{1});
        lua_pushlwstring(B->L, units, l / 2);
    } else {
        lua_pushlstring(B->L, B->buffer, l);
    }
    B->p = B->buffer;
    ++B->lvl;
    return true;
}

// Joins the top pieces while too many remain or the top outgrows the piece
// below it, so the stack stays small and long results are copied few times.
void AdjustStack(luaL_Buffer* B)
{
    if (B->lvl <= 1) return;
    lua_State* L = B->L;
    int toget = 1;
    size_t toplen = lua_strlen(L, -1);
    do {
        size_t l = lua_strlen(L, -(toget + 1));
        if (B->lvl - toget + 1 >= kBufferPieceLimit || toplen > l) {
            toplen += l;
            ++toget;
        } else {
            break;
        }
    } while (toget < B->lvl);
    lua_concat(L, toget);
    B->lvl = B->lvl - toget + 1;
}

} // namespace

void luaL_buffinit(lua_State* L, luaL_Buffer* B)
{
    B->L = L;
    B->p = B->buffer;
    B->lvl = 0;
    B->wide = 0;
}

void luaL_wbuffinit(lua_State* L, luaL_Buffer* B)
{
    luaL_buffinit(L, B);
    B->wide = 1;
}

char* luaL_prepbuffer(luaL_Buffer* B)
{
    if (EmptyBuffer(B)) AdjustStack(B);
    return B->buffer;
}

void luaL_addlstring(luaL_Buffer* B, const char* s, size_t l)
{
    while (l > 0) {
        if (BufferFree(B) == 0) luaL_prepbuffer(B);
        size_t n = l < BufferFree(B) ? l : BufferFree(B);
        std::memcpy(B->p, s, n);
        B->p += n;
        s += n;
        l -= n;
    }
}

void luaL_addstring(luaL_Buffer* B, const char* s)
{
    luaL_addlstring(B, s, std::strlen(s));
}

void luaL_addwlstring(luaL_Buffer* B, const lua_WChar* s, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (BufferFree(B) < sizeof(lua_WChar)) luaL_prepbuffer(B);
        std::memcpy(B->p, &s[i], sizeof(lua_WChar));
        B->p += sizeof(lua_WChar);
    }
}

void luaL_addvalue(luaL_Buffer* B)
{
    lua_State* L = B->L;
    // A value of the other kind has no text this buffer could hold; refuse
    // it rather than read text that is not there.
    bool wideValue = lua_type(L, -1) == LUA_TWSTRING;
    if (B->wide && lua_type(L, -1) == LUA_TNUMBER) {
        lua_towstring(L, -1);
        wideValue = true;
    }
    if (wideValue != (B->wide != 0)) {
        luaL_error(L, "cannot add a %s value to a %s buffer", lua_typename(L, lua_type(L, -1)),
                   B->wide ? "wide" : "narrow");
    }
    size_t units = lua_strlen(L, -1);
    size_t bytes = B->wide ? units * sizeof(lua_WChar) : units;
    if (bytes <= BufferFree(B)) {
        if (B->wide) {
            std::memcpy(B->p, lua_towstring(L, -1), bytes);
        } else {
            std::memcpy(B->p, lua_tostring(L, -1), bytes);
        }
        B->p += bytes;
        lua_pop(L, 1);
        return;
    }
    if (EmptyBuffer(B)) lua_insert(L, -2);  // the buffer's piece goes below the value
    ++B->lvl;
    AdjustStack(B);
}

void luaL_pushresult(luaL_Buffer* B)
{
    EmptyBuffer(B);
    if (B->lvl == 0) {
        lua_pushliteral(B->L, "");
        return;
    }
    lua_concat(B->L, B->lvl);
    B->lvl = 1;
}

// ---------------------------------------------------------------------------
// Loading

namespace {

// A file read in blocks; a file that begins as text has its carriage returns
// before line feeds dropped (the line ends of sources written elsewhere).
struct TLoadFile {
    std::unique_ptr<TScriptFile> mFile;
    bool mText = false;
    bool mCarriedReturn = false;  // the last block ended in a carriage return
    size_t mPrimed = 0;           // bytes of the first block, read to look at its first byte
    char mBuffer[LUAL_BUFFERSIZE + 1];

    char* Block() { return mBuffer + 1; }
};

const char* ReadFile(lua_State*, void* data, size_t* size)
{
    TLoadFile* lf = static_cast<TLoadFile*>(data);
    for (;;) {
        size_t n = lf->mPrimed;
        lf->mPrimed = 0;
        if (n == 0)
            n = lf->mFile->Read(lf->Block(), LUAL_BUFFERSIZE);
        if (!lf->mText) {
            *size = n;
            return n ? lf->Block() : nullptr;
        }
        // Compacted in place: the byte before the block holds a carried return.
        char* out = lf->mBuffer;
        const char* in = lf->Block();
        const char* const end = in + n;
        if (lf->mCarriedReturn && (n == 0 || *in != '\n'))
            *out++ = '\r';
        lf->mCarriedReturn = false;
        for (; in < end; ++in) {
            if (*in != '\r') {
                *out++ = *in;
            } else if (in + 1 == end) {
                lf->mCarriedReturn = true;
            } else if (in[1] != '\n') {
                *out++ = '\r';
            }
        }
        *size = static_cast<size_t>(out - lf->mBuffer);
        if (*size > 0)
            return lf->mBuffer;
        if (n == 0)
            return nullptr;
    }
}

int FileFailure(lua_State* L, int nameIndex)
{
    const char* filename = lua_tostring(L, nameIndex) + 1;
    int err = errno ? errno : ENOENT;
    lua_pushfstring(L, "cannot read %s: %s", filename, std::strerror(err));
    lua_remove(L, nameIndex);
    return LUA_ERRFILE;
}

struct TLoadBuffer {
    const char* mData;
    size_t mSize;
};

const char* ReadBuffer(lua_State*, void* data, size_t* size)
{
    TLoadBuffer* lb = static_cast<TLoadBuffer*>(data);
    if (lb->mSize == 0) return nullptr;
    *size = lb->mSize;
    lb->mSize = 0;
    return lb->mData;
}

// Reports a failed status through `_ALERT', or the standard error stream,
// and pops the message. The handler runs protected: a failing handler must
// not turn a reported error into an uncaught one.
void CallAlert(lua_State* L, int status)
{
    if (status == 0) return;
    lua_pushliteral(L, "_ALERT");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_isfunction(L, -1)) {
        lua_pushvalue(L, -2);
        bool reported = lua_pcall(L, 1, 0, 0) == 0;
        if (reported) {
            lua_pop(L, 1);
            return;
        }
    }
    lua_pop(L, 1);  // the non-function, or the handler's own error
    const char* msg = lua_tostring(L, -1);
    std::fprintf(stderr, "%s\n", msg ? msg : "(error object is not a string)");
    lua_pop(L, 1);
}

} // namespace

int luaL_loadfile(lua_State* L, const char* filename)
{
    lua_pushfstring(L, "@%s", filename);
    int nameIndex = lua_gettop(L);
    errno = 0;
    TLoadFile lf;
    lf.mFile = OpenScriptFile(filename);
    if (!lf.mFile) return FileFailure(L, nameIndex);
    lf.mPrimed = lf.mFile->Read(lf.Block(), LUAL_BUFFERSIZE);
    // A compiled chunk or a 16-bit source begins with a byte that is no text.
    const int c = lf.mPrimed ? static_cast<unsigned char>(*lf.Block()) : -1;
    lf.mText = c == -1 || std::isspace(c) || std::isprint(c);
    int status = lua_load(L, ReadFile, &lf, lua_tostring(L, nameIndex));
    if (lf.mFile->Failed()) {
        lua_settop(L, nameIndex);
        return FileFailure(L, nameIndex);
    }
    lua_remove(L, nameIndex);
    return status;
}

int luaL_loadbuffer(lua_State* L, const char* buff, size_t size, const char* name)
{
    TLoadBuffer lb{buff, size};
    return lua_load(L, ReadBuffer, &lb, name);
}

int lua_dobuffer(lua_State* L, const char* buff, size_t size, const char* name)
{
    int status = luaL_loadbuffer(L, buff, size, name);
    if (status == 0) status = lua_pcall(L, 0, LUA_MULTRET, 0);
    CallAlert(L, status);
    return status;
}

int lua_dostring(lua_State* L, const char* str)
{
    return lua_dobuffer(L, str, std::strlen(str), str);
}
