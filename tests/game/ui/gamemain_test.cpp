// The game started through its entry routine, headless on the shipped
// assets: window types, the main loop's handling of platform events.
#include "core/windows/windowscript.h"
#include "port/window/scriptedeventsource.h"
#include "game/ui/mainwindow.h"
#include "tests/core/windows/windowfixture.h"
#include "tests/game/ui/gamefixture.h"

#include <set>
#include <string>

namespace {

using GameMainTest = TGameTest;

TEST_F(GameMainTest, EveryRegisteredTypeCreatesAWindowOfItsClass)
{
    const auto types = GetGameWindowTypes();
    ASSERT_EQ(types.size(), 89u);
    std::set<std::string> names;
    for (const TGameWindowType& type : types)
        names.insert(type.mName);
    EXPECT_EQ(names.size(), 88u);

    Then([&] {
        TWindow* screen = Windows()->GetTopModal();
        std::string script;
        for (const std::string& name : names) {
            // The main window exists once; it is built by the screen script.
            if (name != "CMainWindow")
                script += name + "{ name = 'the" + name + "', w = 10, h = 10 }()\n";
        }
        Windows()->RunLuaString(screen, script.c_str());
        for (const std::string& name : names) {
            if (name == "CMainWindow")
                continue;
            SCOPED_TRACE(name);
            TWindow* window = screen->FindChild(("the" + name).c_str(), -1);
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(std::string(window->GetClassName().CStr()),
                      name == "CLevelOverlayLayer" ? "CLevelOverlaylayer" : name);
        }
    });
    EXPECT_EQ(RunGame(), 0);
}

// Before the main window exists nothing of the game's scripts runs: closing
// ends the loop at once.
class MainLoopTest : public TWindowSystemTest {};

TEST_F(MainLoopTest, ClosingBeforeTheMainWindowExistsQuitsWithoutAScript)
{
    ASSERT_FALSE(ui::IsMainWindowCreated());
    TWindowScript* script = mManager->GetWindowScript();
    script->DoLuaString("gCalls = '' function CloseApp() gCalls = gCalls .. 'close ' end "
                        "function PauseApp() gCalls = gCalls .. 'pause ' end");
    auto source = std::make_unique<TScriptedEventSource>();
    source->Focus(false).Close();
    mPlatform->GetMainWindow().SetEventSource(std::move(source));
    RunMainLoop(mApplication);
    EXPECT_EQ(GlobalText(script->GetState(), "gCalls"), "");
}

} // namespace
