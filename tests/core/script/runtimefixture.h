// A script state with the standard libraries whose print writes into a
// string, so tests compare what scripts printed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/script/lua.h"
#include "core/script/lualib.h"

// A state whose memory comes from the given allocator, with the standard
// libraries open; null when the allocator refuses the state itself.
inline lua_State* OpenWithAllocator(lua_Alloc allocf, void* ud)
{
    lua_StateHooks hooks;
    hooks.allocf = allocf;
    hooks.ud = ud;
    lua_State* L = lua_openwith(&hooks);
    if (L)
        luaL_openstandardlibs(L);
    return L;
}

class TScriptRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = lua_open();
        ASSERT_NE(L, nullptr);
        luaL_openstandardlibs(L);
        lua_settop(L, 0);
        lua_pushlightuserdata(L, &mOut);
        lua_pushcclosure(L, Print, 1);
        lua_setglobal(L, "print");
    }

    void TearDown() override { lua_close(L); }

    // Compiles and runs source; returns the error message, or "" on success.
    std::string Run(const std::string& source, const char* chunkname = "=test")
    {
        int top = lua_gettop(L);
        int status = Load(source, chunkname);
        if (status == 0)
            status = lua_pcall(L, 0, 0, 0);
        std::string error;
        if (status != 0) {
            const char* msg = lua_tostring(L, -1);
            error = msg ? msg : "(non-string error)";
        }
        lua_settop(L, top);
        return error;
    }

    // Runs source and returns what it printed, or the error message.
    std::string Output(const std::string& source)
    {
        mOut.clear();
        std::string error = Run(source);
        return error.empty() ? mOut : "error: " + error;
    }

    int Load(const std::string& source, const char* chunkname = "=test")
    {
        struct Reader {
            const std::string* text;
            bool done;
        } reader{&source, false};
        auto read = [](lua_State*, void* data, size_t* size) -> const char* {
            Reader* r = static_cast<Reader*>(data);
            if (r->done)
                return nullptr;
            r->done = true;
            *size = r->text->size();
            return r->text->data();
        };
        return lua_load(L, read, &reader, chunkname);
    }

    lua_State* L = nullptr;
    std::string mOut;

private:
    static int Print(lua_State* L)
    {
        std::string* out = static_cast<std::string*>(lua_touserdata(L, lua_upvalueindex(1)));
        int n = lua_gettop(L);
        for (int i = 1; i <= n; i++) {
            if (i > 1)
                *out += '\t';
            if (lua_type(L, i) == LUA_TWSTRING) {
                // Wide text prints as its units below 128, for readable expectations.
                const lua_WChar* w = lua_towstring(L, i);
                *out += "L\"";
                for (size_t k = 0; k < lua_strlen(L, i); k++)
                    *out += w[k] < 128 ? char(w[k]) : '?';
                *out += '"';
            }
            else if (const char* s = lua_tostring(L, i))
                *out += s;
            else if (lua_type(L, i) == LUA_TBOOLEAN)
                *out += lua_toboolean(L, i) ? "true" : "false";
            else
                *out += lua_typename(L, lua_type(L, i));
        }
        *out += '\n';
        return 0;
    }
};
