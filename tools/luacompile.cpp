// luacompile [-s] -o <chunk> <source>
// Compiles a script source into a compiled chunk. With -s the chunk is
// stripped: no line information, local-variable or upvalue names, and the
// source name "=(none)", as the chunks built into the program carry.

#include "core/script/api.h"
#include "core/script/auxlib.h"
#include "core/script/compiler.h"
#include "tools/sourcefile.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

int Writer(lua_State*, const void* p, size_t size, void* data)
{
    static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: luacompile [-s] -o <chunk> <source>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool strip = false;
    const char* output = nullptr;
    const char* source = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-s") == 0) strip = true;
        else if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc) output = argv[++i];
        else if (!source) source = argv[i];
        else return Usage();
    }
    if (!output || !source) return Usage();

    std::string text, error;
    if (!ReadSourceFile(source, text, error)) {
        std::fprintf(stderr, "luacompile: cannot read %s: %s\n", source, error.c_str());
        return 1;
    }
    const std::string chunkname = std::string("@") + source;

    lua_State* L = lua_open();
    if (!L) {
        std::fprintf(stderr, "luacompile: cannot create a script state\n");
        return 1;
    }
    std::string chunk;
    int status = luaL_loadbuffer(L, text.data(), text.size(), chunkname.c_str());
    if (status != 0) {
        std::fprintf(stderr, "luacompile: %s\n", lua_tostring(L, -1));
    } else {
        const LClosure* main = static_cast<const LClosure*>(clvalue(luaA_index(L, -1)));
        luaU_dump(L, main->p, Writer, &chunk, strip ? 1 : 0);
    }
    lua_close(L);
    if (status != 0) return 1;
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    if (!out.flush()) {
        std::fprintf(stderr, "luacompile: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
