// The whole game on a copy of its assets with one file damaged or missing:
// a screen script that fails or makes no window ends the game with the
// message that names the log, never a black screen or a button that does
// nothing, and the log names the file and what went wrong.
#include "core/platform/settings.h"
#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"
#include "game/ui/shell/windowmanager.h"
#include "tests/game/ui/gamefixture.h"
#include "tests/support/linkedcopy.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using Slot = ui::CWindowManager::Slot;

class DamagedAssetsTest : public TGameTest {
protected:
    // The working folder's assets become a damaged copy of the shipped ones.
    void Damage(const std::string& name, const char* bytes)
    {
        std::filesystem::remove_all(mRoot / "work/assets");
        MakeDamagedCopy(MQ_ASSETS_DIR, mRoot / "work/assets", name, bytes);
    }

    // Runs the game, letting frames pass after the steps so that a game
    // that stands still is asked to quit; true when it ended by itself.
    bool RunToItsEnd(int frames = 300)
    {
        auto ended = std::make_shared<bool>(true);
        Frames(frames);
        Then([ended] { *ended = false; });
        EXPECT_EQ(RunGame(), 0);
        return *ended;
    }

    // The player was told that the game's data could not be loaded and
    // where the log lies, and the log tells why.
    void ExpectToldWithTheLogNaming(const std::string& why)
    {
        const std::string log = Log();
        EXPECT_NE(log.find("The game's data could not be loaded."), std::string::npos) << log;
        EXPECT_NE(log.find("logfile.txt"), std::string::npos) << log;
        EXPECT_NE(log.find(why), std::string::npos) << log;
    }

    static TWindow* Child(Slot slot, const char* name)
    {
        TWindow* screen = ui::GetWindowManager().GetCached(slot);
        return screen ? screen->FindChild(name, -1) : nullptr;
    }

};

TEST_F(DamagedAssetsTest, AStartUpScriptThatFailsOrMakesNoWindowEndsWithTheMessage)
{
    struct TCase {
        const char* file;
        const char* bytes;
        const char* why;
        // The script layer's own line, with the place of the fault.
        const char* scriptError;
    };
    const TCase cases[] = {
        {"ui/mainloop.lua", nullptr, "the screen script ui/mainloop.lua is missing", nullptr},
        {"ui/mainloop.lua", "-- The game's screens. The main window", "ui/mainloop.lua made no main window", nullptr},
        {"ui/mainloop.lua", "CMainWindow{ name = \"MainWindow\" ", "ui/mainloop.lua failed", "ui/mainloop.lua:1:"},
        {"ui/openwnd_mainmenu.lua", "ReadFile(\"ui/screenparts.lua\")\nlocal = 3", "no window \"MainMenu\"",
         "ui/openwnd_mainmenu.lua:2:"},
        {"ui/screenparts.lua", "function GameButton(", "no window \"MainMenu\"", "screenparts.lua"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.bytes ? " damaged" : " missing"));
        Damage(c.file, c.bytes);
        mDriver->mWaitForMainWindow = false;
        EXPECT_TRUE(RunToItsEnd());
        ExpectToldWithTheLogNaming(c.why);
        if (c.scriptError) {
            EXPECT_NE(Log().find(c.scriptError), std::string::npos) << Log();
        }
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        std::filesystem::remove(mRoot / "data/Moonquill/the-quorvane-builder/logfile.txt");
    }
}

TEST_F(DamagedAssetsTest, PlayWithADamagedNameEntryEndsWithTheMessage)
{
    Damage("ui/openwnd_name.lua", "CName{ name = ");
    Until("the main menu", [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    Wait(1500);
    PlayerClick([] {
        const TRect rect = Child(Slot::MainMenu, "Button_Play")->GetScreenRect();
        return TPoint{(rect.mLeft + rect.mRight) / 2, (rect.mTop + rect.mBottom) / 2};
    });
    EXPECT_TRUE(RunToItsEnd());
    ExpectToldWithTheLogNaming("no window \"Name\"");
}

TEST_F(DamagedAssetsTest, AStoryWithADamagedScriptEndsWithTheMessage)
{
    Damage("ui/openwnd_story.lua", "ReadFile(\"ui/story.lua\")\nCStory{");
    Until("the main menu", [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    // The loading screen's switch once a level's data is in.
    Then([] { ui::GetWindowManager().OpenStory(1, false, true, false); });
    EXPECT_TRUE(RunToItsEnd());
    ExpectToldWithTheLogNaming("no window \"Story\"");
}

// The settings file holds the deployment's preferences key; damaged, it is
// ignored, and the game's own key keeps the stored profiles readable.
TEST_F(DamagedAssetsTest, WithADamagedSettingsFileTheStoredProfilesStayReadable)
{
    Until("the main menu", [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    Then([] { EXPECT_TRUE(engine::GetGameEngine().GetProfiles().CreateProfile("Ann")); });
    EXPECT_EQ(RunGame(), 0);

    Damage("settings.xml", "<settings><encryptionkey>hQmRt");
    // A new start: nothing of the last run's settings is left.
    ClearSettings();
    mOwnedDriver = std::make_unique<TGameDriver>();
    mDriver = mOwnedDriver.get();
    bool found = false;
    Until("the main menu", [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    Then([&] { found = engine::GetGameEngine().GetProfiles().FindProfileByName("Ann") != nullptr; });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_TRUE(found);
    const std::string log = Log();
    EXPECT_NE(log.find("settings.xml is damaged"), std::string::npos) << log;
    EXPECT_EQ(log.find("No encryption key set"), std::string::npos) << log;
    EXPECT_EQ(log.find("hQmRtLwzK"), std::string::npos) << log;
}

} // namespace
