// Runs arbitrary chunks, source or compiled (first byte 27, checked by the
// verifier), with the standard libraries, under a memory cap and an
// instruction budget. Any sanitizer report or crash is a finding; script
// errors are not.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/script/lua.h"
#include "core/script/lualib.h"
#include "fuzz/support/scriptbudget.h"

namespace {

constexpr size_t kMemoryCap = 64u << 20;

struct TCappedAllocator {
    size_t mUsed = 0;

    static void* Alloc(void* ud, void* block, size_t oldsize, size_t newsize, int, int)
    {
        auto* self = static_cast<TCappedAllocator*>(ud);
        if (newsize == 0) {
            std::free(block);
            self->mUsed -= oldsize;
            return nullptr;
        }
        if (newsize > oldsize && self->mUsed + (newsize - oldsize) > kMemoryCap)
            return nullptr;
        void* p = std::realloc(block, newsize);
        if (p != nullptr)
            self->mUsed = self->mUsed - oldsize + newsize;
        return p;
    }
};

struct TInput {
    const uint8_t* mData;
    size_t mSize;
};

const char* Read(lua_State*, void* ud, size_t* size)
{
    auto* in = static_cast<TInput*>(ud);
    if (in->mSize == 0)
        return nullptr;
    *size = in->mSize;
    in->mSize = 0;
    return reinterpret_cast<const char*>(in->mData);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TCappedAllocator allocator;
    lua_StateHooks hooks;
    hooks.allocf = TCappedAllocator::Alloc;
    hooks.ud = &allocator;
    lua_State* L = lua_openwith(&hooks);
    if (L == nullptr)
        return 0;
    lua_pushcfunction(L, [](lua_State* L) {
        luaL_openstandardlibs(L);
        // Nothing reaches files from here, and print converts without writing.
        for (const char* name : {"dofile", "loadfile", "require"}) {
            lua_pushstring(L, name);
            lua_pushnil(L);
            lua_settable(L, LUA_GLOBALSINDEX);
        }
        lua_register(L, "print", [](lua_State* L) {
            for (int i = 1; i <= lua_gettop(L); i++)
                lua_tostring(L, i);
            return 0;
        });
        return 0;
    });
    if (lua_pcall(L, 0, 0, 0) == 0) {
        RefillScriptBudget();
        InstallScriptBudget(L);
        TInput input{data, size};
        if (lua_load(L, Read, &input, "=fuzz") == 0)
            lua_pcall(L, 0, 0, 0);
    }
    lua_close(L);
    return 0;
}
