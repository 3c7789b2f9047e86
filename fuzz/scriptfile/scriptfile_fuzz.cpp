// Loads any bytes as a script file, the way the game's scripts are read: by
// name through the program's file system, in blocks, a text file with the
// carriage returns of its line ends dropped. The same file is loaded twice,
// once in the interpreter's whole blocks and once handed over in short
// pieces of varying length, so that block edges fall everywhere: inside
// line ends, long brackets, escapes and the look-ahead of the 16-bit
// source. Where the edges fall must not change what loads: both loads give
// the same error, or chunks that dump to the same bytes.
#include "core/platform/file.h"
#include "core/platform/memoryfile.h"
#include "core/script/auxlib.h"
#include "core/script/lua.h"
#include "core/script/scriptfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr char kName[] = "scripts/fuzz.lua";

// 0 reads whole blocks; otherwise the seed of the piece lengths.
uint32_t gPieces = 0;

class TPiecewiseFile final : public TScriptFile {
public:
    explicit TPiecewiseFile(uint32_t seed) : mState(seed) { }

    size_t Read(char* buffer, size_t size) override
    {
        if (mState != 0) {
            // A small xorshift picks lengths of 1 to 16 bytes.
            mState ^= mState << 13;
            mState ^= mState >> 17;
            mState ^= mState << 5;
            size = std::min<size_t>(size, 1 + mState % 16);
        }
        const int got = mFile.Read(buffer, static_cast<int>(size));
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
    bool Failed() override { return false; }

    TFile mFile;

private:
    uint32_t mState;
};

std::unique_ptr<TScriptFile> OpenPiecewise(const char* name)
{
    auto file = std::make_unique<TPiecewiseFile>(gPieces);
    if (!file->mFile.Open(TString(name), kFileReadBinary))
        return nullptr;
    return file;
}

int Append(lua_State*, const void* p, size_t size, void* ud)
{
    static_cast<std::string*>(ud)->append(static_cast<const char*>(p), size);
    return 0;
}

// The dumped chunk, or the error message after a "!".
std::string Load(uint32_t pieces)
{
    gPieces = pieces;
    lua_State* L = lua_open();
    if (L == nullptr)
        std::abort();
    std::string result;
    if (luaL_loadfile(L, kName) == 0) {
        lua_dump(L, Append, &result);
    } else {
        const char* message = lua_tostring(L, -1);
        result = std::string("!") + (message ? message : "");
    }
    lua_close(L);
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool installed = (SetScriptFileOpener(OpenPiecewise), true);
    (void)installed;
    RegisterMemoryFile(kName, data, static_cast<unsigned>(size));
    const std::string whole = Load(0);
    const std::string pieces = Load(static_cast<uint32_t>(size) * 2654435761u | 1u);
    RegisterMemoryFile(kName, nullptr, 0);
    if (whole != pieces)
        std::abort(); // where the blocks end changed what was read
    return 0;
}
