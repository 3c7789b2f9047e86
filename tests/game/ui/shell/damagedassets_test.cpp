// The whole game on a copy of its assets with one file damaged or missing:
// a screen script that fails or makes no window ends the game with the
// message that names the log, never a black screen or a button that does
// nothing, and the log names the file and what went wrong.
#include "core/platform/settings.h"
#include "core/windows/scriptbudget.h"
#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/ui/gamefixture.h"
#include "tests/support/linkedcopy.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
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

// A clock that moves on each time the script budget looks at it: a loop
// that never ends soon spends the budget, while a screen script that ends
// never comes near it.
uint32_t gLoopClock = 0;
uint32_t LoopClock()
{
    return gLoopClock += 10;
}

// A screen script that never returns, at the top of the start-up script or
// of the main menu's: the game is not held for ever, the script is stopped
// with an error that names its place, and the player is told.
TEST_F(DamagedAssetsTest, AScreenScriptThatNeverReturnsIsStoppedWithTheMessage)
{
    struct TCase {
        const char* file;
        const char* why;
    };
    const TCase cases[] = {
        {"ui/mainloop.lua", "the screen script ui/mainloop.lua failed"},
        {"ui/openwnd_mainmenu.lua", "no window \"MainMenu\""},
    };
    SetScriptBudgetClock(LoopClock);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream original(std::filesystem::path(MQ_ASSETS_DIR) / c.file, std::ios::binary);
        const std::string looping = "while true do end\n" + std::string(std::istreambuf_iterator<char>(original), {});
        Damage(c.file, looping.c_str());
        mDriver->mWaitForMainWindow = false;
        EXPECT_TRUE(RunToItsEnd());
        ExpectToldWithTheLogNaming(c.why);
        const std::string stopped = std::string(c.file) + ":1: stopped after running for more than 10 seconds";
        EXPECT_NE(Log().find(stopped), std::string::npos) << Log();
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        std::filesystem::remove(mRoot / "data/Moonquill/the-quorvane-builder/logfile.txt");
    }
    SetScriptBudgetClock(nullptr);
}

// Opens level 1 from the main menu, as the estate map's switch does.
void OpenTheFirstLevel(TGameTest& test)
{
    test.Until("the main menu", [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    test.Then([] { ui::GetWindowManager().OpenLoadScreen(1, false); });
}

// Music and sounds are no reason to refuse a level: a story's music whose
// file is missing is dropped from its list, one that is damaged stays
// silent, the log names the file, and the level opens.
TEST_F(DamagedAssetsTest, AMissingOrDamagedMusicKeepsNoLevelFromOpening)
{
    for (const char* bytes : {static_cast<const char*>(nullptr), "not a sound"}) {
        SCOPED_TRACE(bytes ? "damaged" : "missing");
        Damage("audio/musics/music_intro.ogg", bytes);
        OpenTheFirstLevel(*this);
        Until("the first level's story, which plays the music", [] {
            engine::CGameEngine& engine = engine::GetGameEngine();
            return engine.IsLevelDataLoaded() && engine.GetAssets().AreLevelAssetsLoaded()
                   && ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::Story));
        });
        Frames(30);
        EXPECT_EQ(RunGame(), 0);
        const std::string log = Log();
        EXPECT_EQ(log.find("could not be loaded"), std::string::npos) << log;
        EXPECT_NE(log.find("audio/musics/music_intro.ogg"), std::string::npos) << log;
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
    }
}

// A level's background is no optional media: with a tile missing the level
// refuses to open, and the player is told where the log names the tile.
TEST_F(DamagedAssetsTest, ALevelWithoutATileOfItsBackgroundEndsWithTheMessage)
{
    Damage("levels/gfx/level01_1_1.jpg", nullptr);
    OpenTheFirstLevel(*this);
    EXPECT_TRUE(RunToItsEnd());
    ExpectToldWithTheLogNaming("step 1 of the level file levels/level1.map");
    EXPECT_NE(Log().find("\"levels/gfx/level01_1_1.jpg\", which is missing"), std::string::npos) << Log();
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

// A settings file whose key is not the one the profiles were stored with
// would show none of them and start an empty install beside them: the
// player is told over the main menu, and the file is left as it is for the
// next start with the right key.
TEST_F(DamagedAssetsTest, WithAWrongOrEmptyKeyInTheSettingsFileThePlayerIsToldAndTheProfilesKept)
{
    Until("the main menu",
          [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    Then([] { EXPECT_TRUE(engine::GetGameEngine().GetProfiles().CreateProfile("Ann")); });
    EXPECT_EQ(RunGame(), 0);

    for (const char* settings : {"<settings><encryptionkey>XQmRtLwzKbNa</encryptionkey></settings>",
                                 "<settings><encryptionkey></encryptionkey></settings>"}) {
        SCOPED_TRACE(settings);
        Damage("settings.xml", settings);
        ClearSettings();
        mOwnedDriver = std::make_unique<TGameDriver>();
        mDriver = mOwnedDriver.get();
        std::string notice;
        bool found = true;
        Until("the main menu",
              [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
        Wait(500);
        Then([&] {
            auto* box =
                ui::WindowCast<ui::CMessagebox>(ui::GetWindowManager().GetCached(Slot::Messagebox));
            notice = box && ui::IsWindowVisible(box) ? box->GetMessage().CStr() : "";
            found = engine::GetGameEngine().GetProfiles().FindProfileByName("Ann") != nullptr;
        });
        EXPECT_EQ(RunGame(), 0);
        EXPECT_FALSE(found);
        EXPECT_NE(notice.find("the preferences key in settings.xml"), std::string::npos) << notice;
    }

    std::filesystem::remove_all(mRoot / "work/assets");
    std::filesystem::create_directory_symlink(MQ_ASSETS_DIR, mRoot / "work/assets");
    ClearSettings();
    mOwnedDriver = std::make_unique<TGameDriver>();
    mDriver = mOwnedDriver.get();
    bool found = false;
    Until("the main menu",
          [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
    Then(
        [&] { found = engine::GetGameEngine().GetProfiles().FindProfileByName("Ann") != nullptr; });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_TRUE(found);
}

} // namespace
