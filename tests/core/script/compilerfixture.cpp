/*
 * Feeds source text or compiled chunks to lua_load as a single block and takes the prototype from
 * the closure that a successful load leaves on top of the stack. Dump reads that same slot, so it
 * needs a successful Load before it, with nothing pushed in between.
 */
#include "tests/core/script/compilerfixture.h"

#include "core/script/compiler.h"
#include "tests/core/script/disassembler.h"

namespace {

int WriteChunk(lua_State*, const void* p, size_t size, void* data)
{
    static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
    return 0;
}

} // namespace

const char* ReadText(lua_State*, void* data, size_t* size)
{
    TextReader* reader = static_cast<TextReader*>(data);
    *size = reader->done ? 0 : reader->text->size();
    reader->done = true;
    // An empty text has size 0 already on the first call, which ends the input just as the second
    // call does.
    return *size ? reader->text->data() : nullptr;
}

CompilerFixture::CompilerFixture()
    : L(lua_open())
{
}

CompilerFixture::~CompilerFixture() { lua_close(L); }

const Proto* CompilerFixture::Load(const std::string& chunk, const char* name)
{
    TextReader reader{&chunk, false};
    if (lua_load(L, ReadText, &reader, name) != 0) {
        // Copied before the pop, since the collector may free the string once it is off the stack.
        mError = lua_tostring(L, -1);
        lua_pop(L, 1);
        return nullptr;
    }
    mError.clear();
    return static_cast<LClosure*>(clvalue(L->top - 1))->p;
}

std::string CompilerFixture::LoadError(const std::string& chunk, const char* name)
{
    return Load(chunk, name) == nullptr ? mError : std::string();
}

std::string CompilerFixture::Listing(const std::string& source)
{
    const Proto* f = Load(source);
    return f != nullptr ? Disassemble(f) : "error: " + mError;
}

std::string CompilerFixture::Dump(bool strip)
{
    std::string chunk;
    luaU_dump(L, static_cast<LClosure*>(clvalue(L->top - 1))->p, WriteChunk, &chunk, strip);
    return chunk;
}
