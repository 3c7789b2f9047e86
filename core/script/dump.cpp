// The chunk writer: compiled functions saved in the form the chunk loader
// reads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/script/chunk.h"
#include "core/script/compiler.h"
#include "core/script/stringtable.h"

// Writes a function and its nested functions as a flat byte stream, handed piece by piece to the
// caller's writer through dumpBlock. A header states the byte order and field widths, then
// dumpFunction emits one record per function and recurses for the inner ones. The order of the
// writes is the format itself, with each count ahead of its items, so any change here needs the
// same change in the loader. Values go out as raw memory, which is why the build stops if a native
// width differs from the declared one.
static_assert(sizeof(int) == CHUNK_INT_SIZE && sizeof(Instruction) == CHUNK_INSTRUCTION_SIZE
              && sizeof(lua_Number) == CHUNK_NUMBER_SIZE);

namespace {

struct DumpState {
    lua_State* L;
    lua_Chunkwriter writer;
    void* data;
    bool strip;
};

void dumpBlock(DumpState* D, const void* b, size_t size) { D->writer(D->L, b, size, D->data); }

void dumpByte(DumpState* D, int y)
{
    char x = char(y);
    dumpBlock(D, &x, 1);
}

void dumpInt(DumpState* D, int x)
{
    int32_t v = x;
    dumpBlock(D, &v, sizeof(v));
}

void dumpSize(DumpState* D, size_t x)
{
    // The stream holds sizes in 32 bits, whatever the width of size_t.
    uint32_t v = uint32_t(x);
    dumpBlock(D, &v, sizeof(v));
}

void dumpNumber(DumpState* D, lua_Number x) { dumpBlock(D, &x, sizeof(x)); }

// Length + 1, then the text with its terminator; size 0 for no string.
void dumpString(DumpState* D, const LString* s)
{
    if (s == nullptr) {
        dumpSize(D, 0);
        return;
    }
    // Counting the terminator keeps an empty string, size 1, apart from a missing one, size 0.
    // "abc" is written as 4 and then four bytes.
    dumpSize(D, s->len + 1);
    dumpBlock(D, s->str(), s->len + 1);
}

void dumpWString(DumpState* D, const LString* s)
{
    // The size counts 16-bit units and not bytes. Unlike dumpString this has no null case, as it
    // is called for string constants only.
    dumpSize(D, s->len + 1);
    dumpBlock(D, s->wstr(), (s->len + 1) * sizeof(lua_WChar));
}

void dumpFunction(DumpState* D, const Proto* f, const LString* parentSource);

void dumpConstants(DumpState* D, const Proto* f)
{
    dumpInt(D, f->sizek);
    for (int i = 0; i < f->sizek; ++i) {
        const TObject* o = &f->k[i];
        switch (ttype(o)) {
        case LUA_TNUMBER:
            dumpByte(D, CHUNK_NUMBER);
            dumpNumber(D, nvalue(o));
            break;
        case LUA_TSTRING:
            dumpByte(D, CHUNK_STRING);
            dumpString(D, tsvalue(o));
            break;
        case LUA_TWSTRING:
            dumpByte(D, CHUNK_WSTRING);
            dumpWString(D, tsvalue(o));
            break;
        default: // only nil is left: the compiler makes no other constants
            dumpByte(D, CHUNK_NIL);
            break;
        }
    }
}

void dumpDebug(DumpState* D, const Proto* f)
{
    // The three counts are still written as zero, so the layout stays the same with and without
    // debug data.
    if (D->strip) {
        dumpInt(D, 0); // lines
        dumpInt(D, 0); // locals
        dumpInt(D, 0); // upvalue names
        return;
    }
    dumpInt(D, f->sizelineinfo);
    dumpBlock(D, f->lineinfo, sizeof(int) * size_t(f->sizelineinfo));
    dumpInt(D, f->sizelocvars);
    for (int i = 0; i < f->sizelocvars; ++i) {
        dumpString(D, f->locvars[i].varname);
        dumpInt(D, f->locvars[i].startpc);
        dumpInt(D, f->locvars[i].endpc);
    }
    dumpInt(D, f->sizeupvalues);
    for (int i = 0; i < f->sizeupvalues; ++i)
        dumpString(D, f->upvalues[i]);
}

void dumpFunction(DumpState* D, const Proto* f, const LString* parentSource)
{
    // Sources are compared by pointer. luaU_dump passes null for the outermost function, which
    // therefore writes a source of its own, or the placeholder when stripping.
    if (parentSource != nullptr && (D->strip || f->source == parentSource))
        dumpSize(D, 0); // the loader takes the enclosing function's source
    else if (D->strip)
        dumpString(D, luaS_new(D->L, STRIPPED_SOURCE));
    else
        dumpString(D, f->source);
    dumpInt(D, f->lineDefined);
    dumpByte(D, f->nups);
    dumpByte(D, f->numparams);
    dumpByte(D, f->is_vararg);
    dumpByte(D, f->maxstacksize);
    dumpDebug(D, f);
    dumpConstants(D, f);
    dumpInt(D, f->sizep);
    for (int i = 0; i < f->sizep; ++i)
        dumpFunction(D, f->p[i], f->source);
    dumpInt(D, f->sizecode);
    // The code as the compiler wrote it, a block of instructions at a time.
    Instruction stored[256];
    // The translated copy leaves the live code untouched and needs no allocation: 600 instructions
    // go out as blocks of 256, 256 and 88.
    for (int pc = 0; pc < f->sizecode; pc += int(std::size(stored))) {
        int n = std::min(f->sizecode - pc, int(std::size(stored)));
        for (int j = 0; j < n; j++)
            stored[j] = luaP_stored(f->code[pc + j]);
        dumpBlock(D, stored, sizeof(Instruction) * size_t(n));
    }
}

void dumpHeader(DumpState* D)
{
    dumpBlock(D, LUA_SIGNATURE, std::strlen(LUA_SIGNATURE));
    dumpByte(D, VERSION);
    dumpByte(D, luaU_endianness());
    dumpByte(D, CHUNK_INT_SIZE);
    dumpByte(D, CHUNK_SIZE_SIZE);
    dumpByte(D, CHUNK_INSTRUCTION_SIZE);
    dumpByte(D, SIZE_OP);
    dumpByte(D, SIZE_A);
    dumpByte(D, SIZE_B);
    dumpByte(D, SIZE_C);
    dumpByte(D, CHUNK_NUMBER_SIZE);
    // A known number at the end lets a reader check that its number format agrees, which the width
    // alone cannot show.
    dumpNumber(D, TEST_NUMBER);
}

} // namespace

void luaU_dump(lua_State* L, const Proto* f, lua_Chunkwriter w, void* data, int strip)
{
    DumpState D{L, w, data, strip != 0};
    dumpHeader(&D);
    dumpFunction(&D, f, nullptr);
}
