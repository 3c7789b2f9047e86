// Compiles arbitrary input as a script chunk: narrow text, 16-bit text after
// a byte-order mark, or a compiled chunk. Whatever compiles from text must
// dump and load back through the chunk loader and its code checker.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/script/lua.h"

namespace {

struct Input {
    const char* data;
    size_t size;
};

const char* Read(lua_State*, void* ud, size_t* size)
{
    Input* input = static_cast<Input*>(ud);
    *size = input->size;
    input->size = 0;
    return *size ? input->data : nullptr;
}

int Write(lua_State*, const void* p, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    lua_State* L = lua_open();
    if (L == nullptr)
        return 0;
    Input input{reinterpret_cast<const char*>(data), size};
    bool binary = size > 0 && data[0] == 27;
    if (lua_load(L, Read, &input, "=fuzz") == 0 && !binary) {
        std::string chunk;
        lua_dump(L, Write, &chunk);
        Input reload{chunk.data(), chunk.size()};
        if (lua_load(L, Read, &reload, "=fuzz") != 0)
            std::abort(); // the loader refused what the compiler wrote
    }
    lua_close(L);
    return 0;
}
