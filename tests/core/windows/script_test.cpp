/*
 * Runs short pieces of Lua through TScript and reads the outcome back from globals or from the Lua
 * stack. Text that returns a function becomes a coroutine, which runs to its first yield at once
 * and is then carried on by Animate. Other tests read tables and call functions from native code
 * and check that the stack keeps its height, since a value left behind would shift what later code
 * reads. The last two compile script files from a temporary asset folder, which must be current
 * and indexed before a name can be found. The index, the asset kinds and the log folder outlive a
 * test, so those tests reset what they set.
 */
#include "core/windows/script.h"

#include "core/platform/assetmanager.h"
#include "core/platform/assetmap.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/script/lua.h"
#include "core/windows/scriptcode.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Leaves the stack as it was. A global that is missing or not a number reads as 0, so a check
// against 0 would not prove that it was set.
double GlobalNumber(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

TEST(ScriptTest, ToParamsKeepsHolesAndDoLuaStringLeavesTheStack)
{
    TScript script;
    lua_State* L = script.GetState();
    int height = lua_gettop(L);
    // The hole in the middle must arrive as nil and the 3 must still follow it: 1 + 3 gives 4,
    // while a list closed up or cut short would not.
    script.DoLuaString("local a, b, c = toparams({ 1, nil, 3 }); n = (b == nil) and a + c or -1");
    EXPECT_EQ(lua_gettop(L), height);
    EXPECT_EQ(GlobalNumber(L, "n"), 4);

    script.DoLuaString("return 5, 'six'", -1, 2);
    // Two results were asked for and the last lies on top, so they are popped in reverse order.
    EXPECT_EQ(script.PopString(), TString("six"));
    EXPECT_EQ(script.PopNumber(), 5);
    EXPECT_EQ(lua_gettop(L), height);
}

TEST(ScriptTest, ErrorsReachLuaErrorMessageWithTheirPhase)
{
    TScript script;
    lua_State* L = script.GetState();
    script.DoLuaString("function LuaErrorMessage(m) lastError = m end");
    struct Case {
        const char* text;
        const char* phase;
    };
    for (const Case& c : { Case { "this is not script", "parsing" }, Case { "error('boom')", nullptr } }) {
        int height = lua_gettop(L);
        script.DoLuaString(c.text);
        // Drops whatever the failed run left, so the next case starts from the same height.
        lua_settop(L, height);
        lua_getglobal(L, "lastError");
        TString message = GetLuaString(L, -1);
        lua_pop(L, 1);
        if (c.phase) {
            EXPECT_GE(message.Find(TString(c.phase)), 0) << c.text;
        }
    }
}

TEST(ScriptTest, ReturnedFunctionRunsAsCoroutineUntilItFinishes)
{
    TScript script;
    lua_State* L = script.GetState();
    // The first run counts to 1 and stops at the yield. Two calls of Animate bring it to 3, still
    // waiting in the third yield, and only the third call lets the loop end and the script leave
    // the schedule.
    script.DoLuaString("steps = 0; return function() for i = 1, 3 do steps = steps + 1; coroutine.yield() end end");
    EXPECT_TRUE(script.IsScheduled());
    EXPECT_TRUE(script.IsSuspended());
    EXPECT_EQ(GlobalNumber(L, "steps"), 1);
    script.Animate();
    script.Animate();
    EXPECT_EQ(GlobalNumber(L, "steps"), 3);
    EXPECT_TRUE(script.IsScheduled());
    script.Animate();
    EXPECT_FALSE(script.IsSuspended());
    EXPECT_FALSE(script.IsScheduled());

    TScript once;
    // A plain value is not a function to run on, so nothing gets scheduled.
    once.DoLuaString("return 7");
    EXPECT_FALSE(once.IsScheduled());

    // A screen function with nothing to wait for ends in its first run and
    // is not scheduled again.
    TScript done;
    done.DoLuaString("return function() finished = 1 end");
    EXPECT_EQ(GlobalNumber(done.GetState(), "finished"), 1);
    EXPECT_FALSE(done.IsSuspended());
    EXPECT_FALSE(done.IsScheduled());
}

TEST(ScriptTest, CallOnSuspendedScriptRunsAsClosureWithAtMostSixArguments)
{
    TScript script;
    lua_State* L = script.GetState();
    // The returned function yields for ever, so the script is still suspended when the native call
    // comes.
    script.DoLuaString("function count(...) got = arg.n; last = arg[arg.n] end "
                       "return function() while true do coroutine.yield() end end");
    ASSERT_TRUE(script.IsSuspended());
    lua_getglobal(L, "count");
    for (int i = 1; i <= 7; ++i)
        lua_pushnumber(L, i);
    // Seven numbers are pushed and six arrive. The last one seen is 6, so it is the seventh that
    // is dropped and not the first.
    EXPECT_EQ(script.RunFunction(7, 0), 0);
    EXPECT_EQ(GlobalNumber(L, "got"), 6);
    EXPECT_EQ(GlobalNumber(L, "last"), 6);
}

TEST(ScriptTest, ThreadsShareGlobalsAndTablesAreReadFromNative)
{
    TScript script;
    // Declared after the script, the thread is destroyed before it, while the Lua state they share
    // still exists.
    std::unique_ptr<TScript> thread(script.NewThread());
    thread->DoLuaString("shared = { name = 'crate', 2.5, { 0.25, 0.5 } }");
    lua_State* L = script.GetState();
    lua_getglobal(L, "shared");
    TLuaTable* table = TLuaTable::FromStack(L, -1);
    lua_pop(L, 1);
    EXPECT_EQ(table->GetString("name", "none"), TString("crate"));
    EXPECT_EQ(table->GetString("missing", "none"), TString("none"));
    EXPECT_EQ(table->GetNumberAt(1, 0), 2.5);
    // The entry { 0.25, 0.5 } gives red and green only, and the parts it lacks come from the
    // default, so blue is 1. Entry 1 is a number and no table, so there the whole default is
    // returned.
    TColor color = table->GetColorAt(2, TColor(1, 1, 1, 1));
    EXPECT_EQ(color.mRed, 0.25f);
    EXPECT_EQ(color.mBlue, 1.0f);
    EXPECT_EQ(table->GetColorAt(1, TColor(0, 0, 0, 1)).mAlpha, 1.0f);

    int pairs = 0;
    TLuaObjectWrapper* key = nullptr;
    // The key starts as null, is moved on by each call and is null again at the end. Each value
    // belongs to the caller and is deleted here. The three pairs are name, 1 and 2.
    while (TLuaObjectWrapper* value = table->Next(&key)) {
        ++pairs;
        delete value;
    }
    EXPECT_EQ(pairs, 3);
    EXPECT_EQ(key, nullptr);

    // The argument table is released when the script next runs.
    lua_pushlightuserdata(L, table);
    lua_gettable(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
    script.DoLuaString("x = 1");
    // After the run the pointer serves only as the registry key and must not be followed, as the
    // table has been released.
    lua_pushlightuserdata(L, table);
    lua_gettable(L, LUA_REGISTRYINDEX);
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST(ScriptTest, FunctionWrapperCallsAndKeepsStack)
{
    TScript script;
    lua_State* L = script.GetState();
    // The function counts first and then fails, so a count of 2 with an unchanged height shows
    // that an error neither blocks the next call nor leaves anything on the stack.
    script.DoLuaString("function bump() bumped = (bumped or 0) + 1; error('after') end");
    lua_getglobal(L, "bump");
    TLuaFunction function(L);
    int height = lua_gettop(L);
    function.Call();
    function.Call();
    EXPECT_EQ(lua_gettop(L), height);
    EXPECT_EQ(GlobalNumber(L, "bumped"), 2);
}

TEST(ScriptCodeTest, FileRunsAndIsCompiledOnce)
{
    TTempFolder root;
    TCurrentFolder current(root.Path());
    root.Write("assets/scripts/value.lua", "fileValue = 42\n");
    // The index is built from the current folder as it is now, so the folder has to be entered and
    // the file written before this.
    BuildAssetIndex();
    TAssetManager assets;
    TString name("scripts/value.lua");

    TScript script;
    EXPECT_TRUE(FileExists(name));
    EXPECT_TRUE(script.RunScriptFile(name));
    EXPECT_EQ(GlobalNumber(script.GetState(), "fileValue"), 42);
    std::shared_ptr<TScriptCode> first = TScriptCode::Get(name, GetScriptSearchPath(), nullptr);
    ASSERT_TRUE(first);
    // The same pointer is expected, not just equal code, which shows that the file was not
    // compiled a second time.
    EXPECT_EQ(TScriptCode::Get(name, GetScriptSearchPath(), nullptr), first);
    EXPECT_EQ(TScriptCode::CastFromAsset(assets.Find(name)), first);

    TString error;
    // A missing file gives a null pointer and fills in the error text, while RunScriptFile below
    // reports it only by its result.
    EXPECT_FALSE(TScriptCode::Get(TString("/nonexistent/x.lua"), TString(), &error));
    EXPECT_FALSE(error.IsEmpty());
    EXPECT_FALSE(script.RunScriptFile(TString("/nonexistent/x.lua")));
    ClearFileIndex();
}

TEST(ScriptCodeTest, AssetMapsLoadScriptsAsCompiledCode)
{
    TTempFolder root;
    TCurrentFolder current(root.Path());
    SetLogFolder(root.Path().c_str());
    root.Write("assets/scripts/value.lua", "fileValue = 42\n");
    root.Write("assets/scripts/broken.lua", "fileValue = = 42\n");
    BuildAssetIndex();
    TAssetManager assets;
    // The kind has to be registered before the map is asked to add a script, as it tells the map
    // how to load one.
    RegisterScriptCodeAssetKind();

    // Found with or without its extension, compiled once and shared with
    // the asset manager.
    TAssetMap map;
    // The second name has a backslash and no extension and must still lead to the same compiled
    // code as the first.
    for (const char* name : {"scripts/value.lua", "scripts\\value"}) {
        SCOPED_TRACE(name);
        map.AddAsset(name);
        const auto code =
            TScriptCode::CastFromAsset(map.GetAssetOfKind(name, TScriptCode::TypeTag(), "Script"));
        ASSERT_TRUE(code);
        EXPECT_EQ(code, TScriptCode::Get(TString("scripts/value.lua"), TString(), nullptr));
        EXPECT_FALSE(code->GetCode().empty());
    }
    // The entry exists but holds code, so asking for it as a texture gives null and not a wrongly
    // typed asset.
    EXPECT_EQ(map.GetTexture("scripts/value"), nullptr);

    // A script that does not compile leaves no entry and says so.
    map.AddAsset("scripts/broken.lua");
    EXPECT_FALSE(map.HasAsset("scripts/broken.lua"));
    EXPECT_NE(
        root.Read("logfile.txt").find("TAssetMap::AddAsset: Error loading scripts/broken.lua"),
        std::string::npos);

    ClearAssetKinds();
    SetLogFolder(nullptr);
    ClearFileIndex();
}

} // namespace
