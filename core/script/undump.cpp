// The chunk loader. The input is outside data: every count and size is
// checked against the bytes actually present before memory is committed to
// it, and vectors grow only as their items arrive.
#include <algorithm>
#include <cstdint>

#include "core/script/chunk.h"
#include "core/script/compiler.h"
#include "core/script/debug.h"
#include "core/script/function.h"
#include "core/script/memory.h"
#include "core/script/stringtable.h"

namespace {

// Deeper than any function the compiler can produce.
inline constexpr int MAX_NESTING = 200;
// Strings and vectors are committed in steps of at most this many units.
inline constexpr size_t READ_STEP = 4096;

struct LoadState {
    lua_State* L;
    ZIO* z;
    Mbuffer* b;
    bool swap;
    const char* name;
    int depth;
};

[[noreturn]] void unexpectedEnd(LoadState* S) { luaG_runerror(S->L, "unexpected end of file in %s", S->name); }

void loadBlock(LoadState* S, void* b, size_t size)
{
    if (luaZ_read(S->z, b, size) != 0)
        unexpectedEnd(S);
}

// A multi-byte item in the chunk's byte order.
void loadVector(LoadState* S, void* b, size_t count, size_t itemSize)
{
    loadBlock(S, b, count * itemSize);
    if (!S->swap || itemSize == 1)
        return;
    char* p = static_cast<char*>(b);
    for (size_t i = 0; i < count; ++i, p += itemSize)
        std::reverse(p, p + itemSize);
}

int loadByte(LoadState* S)
{
    int c = zgetc(S->z);
    if (c == EOZ)
        unexpectedEnd(S);
    return c;
}

int loadInt(LoadState* S)
{
    int32_t x;
    loadVector(S, &x, 1, sizeof(x));
    if (x < 0)
        luaG_runerror(S->L, "bad integer in %s", S->name);
    return x;
}

uint32_t loadSize(LoadState* S)
{
    uint32_t x;
    loadVector(S, &x, 1, sizeof(x));
    return x;
}

lua_Number loadNumber(LoadState* S)
{
    lua_Number x;
    loadVector(S, &x, 1, sizeof(x));
    return x;
}

// The units of a string (size n with its terminator) into the scratch
// buffer, which grows only as the bytes arrive.
char* loadUnits(LoadState* S, uint32_t n, size_t unitSize)
{
    size_t loaded = 0;
    while (loaded < n) {
        size_t step = std::min<size_t>(n - loaded, loaded == 0 ? READ_STEP : loaded);
        char* buffer = luaZ_openspace(S->L, S->b, (loaded + step) * unitSize);
        loadVector(S, buffer + loaded * unitSize, step, unitSize);
        loaded += step;
    }
    return S->b->buffer;
}

// A narrow string; absent (size 0) gives null.
LString* loadString(LoadState* S)
{
    uint32_t n = loadSize(S);
    if (n == 0)
        return nullptr;
    return luaS_newlstr(S->L, loadUnits(S, n, 1), n - 1);
}

// A name or constant must be there; an absent one reads as the empty string.
LString* loadRequiredString(LoadState* S)
{
    LString* s = loadString(S);
    return s != nullptr ? s : luaS_newlstr(S->L, "", 0);
}

LString* loadWString(LoadState* S)
{
    uint32_t n = loadSize(S);
    if (n == 0) {
        static const lua_WChar empty[1] = {0};
        return luaS_newlwstr(S->L, empty, 0);
    }
    const char* units = loadUnits(S, n, sizeof(lua_WChar));
    return luaS_newlwstr(S->L, reinterpret_cast<const lua_WChar*>(units), n - 1);
}

// Reads n items into v, growing it as items arrive; size always counts the
// allocated (and initialised) entries, so a failure leaves a prototype the
// collector can free.
template <typename T, typename ReadItem>
void loadItems(LoadState* S, T*& v, int& size, int n, const T& blank, ReadItem readItem)
{
    for (int i = 0; i < n; ++i) {
        if (i == size) {
            int newsize = int(std::min<int64_t>(n, std::max<int64_t>(16, int64_t(size) * 2)));
            luaM_reallocvector(S->L, v, size, newsize);
            std::fill(v + size, v + newsize, blank);
            size = newsize;
        }
        readItem(v[i]);
    }
}

Proto* loadFunction(LoadState* S, LString* parentSource);

void loadConstants(LoadState* S, Proto* f)
{
    TObject nil;
    setnilvalue(&nil);
    loadItems(S, f->k, f->sizek, loadInt(S), nil, [&](TObject& o) {
        int t = loadByte(S);
        switch (t) {
        case CHUNK_NIL:
            setnilvalue(&o);
            break;
        case CHUNK_NUMBER:
            setnvalue(&o, loadNumber(S));
            break;
        case CHUNK_STRING:
            setsvalue(&o, loadRequiredString(S));
            break;
        case CHUNK_WSTRING:
            setsvalue(&o, loadWString(S));
            break;
        default:
            luaG_runerror(S->L, "bad constant type (%d) in %s", t, S->name);
        }
    });
}

void loadDebug(LoadState* S, Proto* f)
{
    loadItems(S, f->lineinfo, f->sizelineinfo, loadInt(S), 0, [&](int& line) { line = loadInt(S); });
    loadItems(S, f->locvars, f->sizelocvars, loadInt(S), LocVar{nullptr, 0, 0}, [&](LocVar& var) {
        var.varname = loadRequiredString(S);
        var.startpc = loadInt(S);
        var.endpc = loadInt(S);
    });
    int n = loadInt(S);
    if (n != 0 && n != f->nups)
        luaG_runerror(S->L, "bad nupvalues in %s: read %d; expected %d", S->name, n, int(f->nups));
    loadItems(S, f->upvalues, f->sizeupvalues, n, static_cast<LString*>(nullptr),
              [&](LString*& name) { name = loadRequiredString(S); });
}

Proto* loadFunction(LoadState* S, LString* parentSource)
{
    if (++S->depth > MAX_NESTING)
        luaG_runerror(S->L, "bad code in %s", S->name);
    Proto* f = luaF_newproto(S->L);
    LString* source = loadString(S);
    f->source = source != nullptr ? source : parentSource;
    f->lineDefined = loadInt(S);
    f->nups = uint8_t(loadByte(S));
    f->numparams = uint8_t(loadByte(S));
    f->is_vararg = uint8_t(loadByte(S));
    f->maxstacksize = uint8_t(loadByte(S));
    loadDebug(S, f);
    loadConstants(S, f);
    loadItems(S, f->p, f->sizep, loadInt(S), static_cast<Proto*>(nullptr),
              [&](Proto*& nested) { nested = loadFunction(S, f->source); });
    loadItems(S, f->code, f->sizecode, loadInt(S), Instruction(0),
              [&](Instruction& i) { loadVector(S, &i, 1, sizeof(i)); });
    if (!luaG_checkcode(f))
        luaG_runerror(S->L, "bad code in %s", S->name);
    S->depth--;
    return f;
}

void checkSize(LoadState* S, int expected, const char* what)
{
    int read = loadByte(S);
    if (read != expected)
        luaG_runerror(S->L, "virtual machine mismatch in %s: size of %s is %d but read %d", S->name, what,
                      expected, read);
}

void loadHeader(LoadState* S)
{
    for (const char* s = LUA_SIGNATURE; *s != '\0'; ++s) {
        if (loadByte(S) != static_cast<unsigned char>(*s))
            luaG_runerror(S->L, "bad signature in %s", S->name);
    }
    int version = loadByte(S);
    if (version > VERSION)
        luaG_runerror(S->L, "%s too new: read version %d.%d; expected at most %d.%d", S->name, version >> 4,
                      version & 15, VERSION_MAJOR, VERSION_MINOR);
    if (version < VERSION)
        luaG_runerror(S->L, "%s too old: read version %d.%d; expected at least %d.%d", S->name, version >> 4,
                      version & 15, VERSION_MAJOR, VERSION_MINOR);
    S->swap = loadByte(S) != luaU_endianness();
    checkSize(S, CHUNK_INT_SIZE, "int");
    checkSize(S, CHUNK_SIZE_SIZE, "size_t");
    checkSize(S, CHUNK_INSTRUCTION_SIZE, "Instruction");
    checkSize(S, SIZE_OP, "OP");
    checkSize(S, SIZE_A, "A");
    checkSize(S, SIZE_B, "B");
    checkSize(S, SIZE_C, "C");
    checkSize(S, CHUNK_NUMBER_SIZE, "number");
    // The test number truncates to 31415926 when the formats agree.
    lua_Number x = loadNumber(S);
    if (!(x >= 31415926.0 && x < 31415927.0))
        luaG_runerror(S->L, "unknown number format in %s", S->name);
}

} // namespace

Proto* luaU_undump(lua_State* L, ZIO* z, Mbuffer* buff)
{
    const char* name = z->name;
    if (*name == '@' || *name == '=')
        name++;
    else if (*name == LUA_SIGNATURE[0])
        name = "binary string";
    LoadState S{L, z, buff, false, name, 0};
    loadHeader(&S);
    Proto* f = loadFunction(&S, luaS_new(L, z->name));
    // The main function's closure is made without upvalues: code reaching
    // for any would read outside it.
    if (f->nups != 0)
        luaG_runerror(L, "bad code in %s", name);
    return f;
}
