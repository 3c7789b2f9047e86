// The engine's scripts run in the application's window script.
#include "core/platform/filesystem.h"
#include "core/script/lua.h"
#include "core/windows/window.h"
#include "core/windows/windowmanager.h"
#include "core/windows/windowscript.h"
#include "tests/game/engine/enginefixture.h"

#include <string>

namespace {

// The tests run Lua through the engine's RunScript and read the outcome back from the window
// script's globals or from window names. All runs share the one Lua state of the window manager's
// script, so a global set by one call is still there for the next. Script files are written into
// the test's asset folder and are found by name after a rescan.
class EngineScriptTest : public TEngineApplicationTest {
protected:
    static TWindowScript& Script() { return *GetWindowManager()->GetWindowScript(); }

    // The global as text; "<nil>" when it is not set.
    static std::string Global(const char* name)
    {
        lua_State* L = Script().GetState();
        lua_getglobal(L, name);
        // The text belongs to Lua, so it is copied before the pop. Only strings and numbers
        // convert; lua_tostring gives null for a table or a boolean.
        const std::string value = lua_isnil(L, -1) ? "<nil>" : lua_tostring(L, -1);
        lua_pop(L, 1);
        return value;
    }

    void WriteScript(const char* name, const std::string& text)
    {
        mFolder.Write(std::string("assets/") + name, text);
        ScanAssetFolder("assets", TString());
    }
};

} // namespace

TEST_F(EngineScriptTest, InitGivesTheWindowScriptTheMathLibraryAndLeavesItsStackAlone)
{
    EXPECT_EQ(lua_gettop(Script().GetState()), 0);
    // 7 + 3 + 3 makes 13, one term from each function.
    Script().DoLuaString("result = math.floor(7.5) + math.max(1, 3) + math.mod(7, 4)");
    EXPECT_EQ(Global("result"), "13");
}

TEST_F(EngineScriptTest, WithoutAWindowTheTextRunsBeforeTheFileInTheScriptsOwnState)
{
    // The file appends to a global the text sets, so it would fail on a nil value if it ran first.
    WriteScript("ui/probe.lua", "order = order .. ',file'");
    engine::CGameEngine::RunScript(nullptr, "order = 'text'", "ui/probe.lua");
    EXPECT_EQ(Global("order"), "text,file");

    // An empty text or a missing file runs nothing else.
    engine::CGameEngine::RunScript(nullptr, "", "ui/probe.lua");
    engine::CGameEngine::RunScript(nullptr, "order = order .. ',again'", "ui/absent.lua");
    EXPECT_EQ(Global("order"), "text,file,file,again");
}

TEST_F(EngineScriptTest, WithAWindowBothRunWithItAsTheCurrentWindowAndItIsLetGoAfterwards)
{
    // The screen stands at the bottom of the script's build stack.
    TWindow screen, window;
    Script().SetModal(&screen);
    WriteScript("ui/name.lua", "SetWindowName(named .. 'File')");
    engine::CGameEngine::RunScript(&window, "SetWindowName('FromText')", "");
    EXPECT_STREQ(window.GetName().CStr(), "FromText");
    engine::CGameEngine::RunScript(&window, "named = 'Text'", "ui/name.lua");
    EXPECT_STREQ(window.GetName().CStr(), "TextFile");

    // If the window were still current from the run before, it would take this name in place of
    // the screen.
    engine::CGameEngine::RunScript(nullptr, "SetWindowName('Later')", "");
    EXPECT_STREQ(window.GetName().CStr(), "TextFile");
    EXPECT_STREQ(screen.GetName().CStr(), "Later");
    // The screen is a local variable, so the script must drop it before the test returns.
    Script().SetModal(nullptr);
}
