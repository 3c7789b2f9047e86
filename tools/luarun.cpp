// luarun <script>
// Runs a script (source or compiled chunk) with the standard libraries
// open; `print' writes to standard output, a failure goes to standard error
// with exit status 1. Files the script loads itself (require, dofile,
// loadfile) are native files written "::path", as the program names them.

#include "core/script/auxlib.h"
#include "core/script/lualib.h"
#include "tools/sourcefile.h"

#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: luarun <script>\n");
        return 2;
    }
    std::string text, error;
    if (!ReadSourceFile(argv[1], text, error)) {
        std::fprintf(stderr, "luarun: cannot read %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string chunkname = "@" + std::filesystem::path(argv[1]).filename().string();

    lua_State* L = lua_open();
    if (!L) {
        std::fprintf(stderr, "luarun: cannot create a script state\n");
        return 1;
    }
    luaL_openstandardlibs(L);
    int status = luaL_loadbuffer(L, text.data(), text.size(), chunkname.c_str());
    if (status == 0) status = lua_pcall(L, 0, 0, 0);
    if (status != 0) {
        const char* msg = lua_tostring(L, -1);
        std::fprintf(stderr, "luarun: %s\n", msg ? msg : "(error object is not a string)");
    }
    std::fflush(stdout);
    lua_close(L);
    return status == 0 ? 0 : 1;
}
