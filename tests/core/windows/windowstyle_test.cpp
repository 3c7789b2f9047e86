// Window descriptions read through the current default style and its chain
// of "parent" tables.
#include "core/platform/log.h"
#include "core/script/lua.h"
#include "core/windows/script.h"
#include "core/windows/windowstyle.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A test's Lua text sets globals in one state, Describe wraps the global "description" in a
// TLuaTable and a TWindowStyle, and the test reads keys through that style. The state lasts for
// the whole test, so globals left by one case are still there in the next unless its script sets
// them again.
class WindowStyleTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogFolder(mFolder.Path().c_str()); }
    // Runs before the members are destroyed, so the log lets go of the folder while mFolder still
    // exists.
    void TearDown() override { SetLogFolder(nullptr); }

    // Runs the set-up text, then views the global "description".
    TWindowStyle& Describe(const std::string& script)
    {
        mScript.DoLuaString(script.c_str());
        lua_getglobal(L(), "description");
        mTable = std::make_unique<TLuaTable>(L());
        // The style gets a plain pointer and mTable keeps the ownership. A further call replaces
        // both objects, so a reference returned earlier must not be used after it.
        mStyle = std::make_unique<TWindowStyle>(mTable.get());
        return *mStyle;
    }

    lua_State* L() { return mScript.GetState(); }
    size_t LogCount(const std::string& text)
    {
        const std::string log = mFolder.Read("logfile.txt");
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    // Members are destroyed in reverse order: style, table, script, folder. The table and style
    // thus go while their Lua state is still alive.
    TTempFolder mFolder;
    TScript mScript;
    std::unique_ptr<TLuaTable> mTable;
    std::unique_ptr<TWindowStyle> mStyle;
};

} // namespace

TEST_F(WindowStyleTest, MissingKeysComeFromTheDefaultStyleChainOnly)
{
    struct Case {
        const char* script;
        const char* expected;
    };
    const Case cases[] = {
        {"gCurrentDefaultStyle = {parent = {font = 'Serif'}}; description = {}", "Serif"},
        {"gCurrentDefaultStyle = {font = 'Sans', parent = {font = 'Serif'}}; description = {}", "Sans"},
        {"gCurrentDefaultStyle = {font = 'Sans'}; description = {font = 'Own'}", "Own"},
        // The description's own parent is not followed.
        {"gCurrentDefaultStyle = nil; description = {parent = {font = 'Inherited'}}", "none"},
        {"gCurrentDefaultStyle = {parent = 'not a table'}; description = {}", "none"},
        // A cycle in the chain ends the lookup as not found.
        {"local a = {}; a.parent = a; gCurrentDefaultStyle = a; description = {}", "none"},
    };
    for (const Case& c : cases) {
        TWindowStyle& style = Describe(c.script);
        const int height = lua_gettop(L());
        EXPECT_EQ(std::string(style.GetString("font", "none").CStr()), c.expected) << c.script;
        EXPECT_EQ(lua_gettop(L()), height) << c.script;
    }
    // The log gathers lines from all six cases, so a count of one means that only the cycle
    // reported a chain that is too deep.
    EXPECT_EQ(LogCount("\"parent\" chain is deeper than"), 1u);
}

TEST_F(WindowStyleTest, TruthValues)
{
    struct Case {
        const char* fit;
        bool fallback;
        bool expected;
        const char* logged;
    };
    // Except for nil, each fallback is the opposite of the expected value, so a lookup that
    // wrongly gave the fallback would fail. A nil leaves the key out of the table, which is why
    // that case returns its fallback.
    const Case cases[] = {
        {"0", true, false, nullptr},
        {"2", false, true, nullptr},
        {"true", false, true, nullptr},
        {"nil", true, true, nullptr},
        {"'yes'", true, false, "PopBool used on lua string yes"},
        {"{}", true, false, "PopBool used on a type that isn't a number, a boolean, or nil. (type: 5)"},
    };
    for (const Case& c : cases) {
        TWindowStyle& style = Describe(std::string("gCurrentDefaultStyle = nil; description = {fit = ") + c.fit + "}");
        const int height = lua_gettop(L());
        EXPECT_EQ(style.GetBool("fit", c.fallback), c.expected) << c.fit;
        EXPECT_EQ(lua_gettop(L()), height) << c.fit;
        if (c.logged) {
            EXPECT_EQ(LogCount(c.logged), 1u) << c.fit;
        }
    }
}

TEST_F(WindowStyleTest, NumbersTablesAndFunctions)
{
    TWindowStyle& style = Describe("gCurrentDefaultStyle = {parent = {sound = {1, 2}, w = 12.9}};"
                                   "description = {x = -7.8, label = 5, action = function() end}");
    // Conversion cuts towards zero: -7.8 gives -7, not -8, and 12.9, found in the default style's
    // parent, gives 12.
    EXPECT_EQ(style.GetInt("x", 0), -7);
    EXPECT_EQ(style.GetInt("w", 0), 12);
    EXPECT_EQ(style.GetInt("y", 33), 33);
    EXPECT_DOUBLE_EQ(style.GetNumber("x", 0), -7.8);
    EXPECT_EQ(style.GetString("label", ""), TString("5"));
    const int height = lua_gettop(L());
    std::unique_ptr<TLuaTable> sound(style.GetTable("sound"));
    ASSERT_NE(sound, nullptr);
    // Positions count from 1 as in Lua, so position 2 of {1, 2} holds 2.
    EXPECT_EQ(sound->GetNumberAt(2, 0), 2);
    std::unique_ptr<TLuaFunction> action(style.GetFunction("action"));
    EXPECT_NE(action, nullptr);
    EXPECT_EQ(style.GetTable("missing"), nullptr);
    // Measured while sound and action are still held, so keeping them must not occupy a stack slot
    // either.
    EXPECT_EQ(lua_gettop(L()), height);
}
