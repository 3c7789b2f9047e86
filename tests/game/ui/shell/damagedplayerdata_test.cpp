// The whole game started over player data it cannot use: a damaged
// preferences file is set aside and a new one started, a data folder where
// nothing can be written keeps nothing, players of other folders stay with
// them; either way the player is told once, over the first main menu, and
// the game runs on.
#include "core/platform/encrypter.h"
#include "core/platform/filesystem.h"
#include "core/platform/prefsdb.h"
#include "core/platform/settings.h"
#include "game/engine/gameengine.h"
#include "game/engine/profiles.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/messagebox.h"
#include "tests/game/ui/gamefixture.h"

#include <filesystem>
#include <sqlite3.h>
#include <string>

namespace {

using Slot = ui::CWindowManager::Slot;

constexpr char kUserFolder[] = "data/Moonquill/the-quorvane-builder";

class DamagedPlayerDataTest : public TGameTest {
protected:
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++count;
        return count;
    }

    // The text of the message box shown over the main menu; empty when none
    // shows.
    static std::string NoticeShown()
    {
        auto* box = ui::WindowCast<ui::CMessagebox>(ui::GetWindowManager().GetCached(Slot::Messagebox));
        return box && ui::IsWindowVisible(box) ? box->GetMessage().CStr() : "";
    }

    void UntilTheMainMenu()
    {
        Until("the main menu", [] { return ui::IsWindowVisible(ui::GetWindowManager().GetCached(Slot::MainMenu)); });
        Wait(500);
    }
};

TEST_F(DamagedPlayerDataTest, ADamagedPreferencesFileIsSetAsideAndThePlayerToldOverTheMainMenu)
{
    const std::string file = std::string(kUserFolder) + "/prefsdb.dat";
    std::string garbage(8192, '\0');
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>(i * 37 + 11);
    mRoot.Write(file, garbage);

    std::string notice;
    UntilTheMainMenu();
    Then([&] {
        notice = NoticeShown();
        // The game runs on with a new file: a new profile is kept.
        EXPECT_TRUE(engine::GetGameEngine().GetProfiles().CreateProfile("Ann"));
    });
    EXPECT_EQ(RunGame(), 0);

    std::string setAside;
    for (const auto& entry : std::filesystem::directory_iterator(mRoot.Path() / kUserFolder)) {
        if (entry.path().filename().string().starts_with("prefsdb.dat.damaged-"))
            setAside = entry.path().filename().string();
    }
    ASSERT_FALSE(setAside.empty());
    EXPECT_EQ(mRoot.Read(std::string(kUserFolder) + "/" + setAside), garbage);
    EXPECT_NE(notice.find("could not be read"), std::string::npos) << notice;
    EXPECT_NE(notice.find(setAside), std::string::npos) << notice;
    const std::string log = Log();
    EXPECT_EQ(Count(log, "is damaged"), 1u) << log;
    EXPECT_EQ(Count(log, "cannot be used"), 0u) << log;

    // The next start finds the new file and its profile, and says nothing.
    mOwnedDriver = std::make_unique<TGameDriver>();
    mDriver = mOwnedDriver.get();
    UntilTheMainMenu();
    Then([&] {
        notice = NoticeShown();
        EXPECT_NE(engine::GetGameEngine().GetProfiles().FindProfileByName("Ann"), nullptr);
    });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_EQ(notice, "");
}

// A folder where nothing can be written (the store and the log are folders
// here, which stops root as well as a read-only mount stops a player).
TEST_F(DamagedPlayerDataTest, AFolderWhereNothingCanBeWrittenIsToldOnceOverTheMainMenu)
{
    for (const char* file : {"prefsdb.dat", "logfile.txt"})
        std::filesystem::create_directories(mRoot.Path() / kUserFolder / file);
    std::string first;
    std::string again = "not looked at";
    UntilTheMainMenu();
    Then([&] {
        first = NoticeShown();
        ui::GetWindowManager().OpenMainMenu();
    });
    Wait(500);
    Then([&] { again = NoticeShown(); });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_NE(first.find("nothing you play now will be kept"), std::string::npos) << first;
    EXPECT_NE(first.find("logfile.txt cannot be written"), std::string::npos) << first;
    EXPECT_EQ(again, "");
}

// The game's folder is new to a store that holds the installs of several
// other folders: it starts with no player, and the player is told where the
// others are kept.
TEST_F(DamagedPlayerDataTest, ANewFolderBesideSeveralOthersNamesThemOverTheMainMenu)
{
    SetDataFolders((mRoot / kUserFolder).c_str(), (mRoot / "common").c_str(),
                   (mRoot / "desktop").c_str());
    SetConfig("encryptionkey", "hQmRtLwzKbNa");
    SetConfig("encryptionkeysuffix", "Mq7");
    SetConfig("installkey", "/opt/old copy");
    {
        TPrefsDB store(true);
        store.SetString("name", "Ann", 0, true);
    }
    // A second folder's install, as an older build left it.
    TEncrypter encrypter;
    encrypter.SetKey("hQmRtLwzKbNa");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open((mRoot / (std::string(kUserFolder) + "/prefsdb.dat")).c_str(), &raw),
              SQLITE_OK);
    const std::string sql = "INSERT INTO install(key) VALUES('" +
                            std::string(encrypter.EncryptString("/home/bob/games").CStr()) + "')";
    EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    ClearFileIndex();
    ClearSettings();

    std::string notice;
    bool found = true;
    UntilTheMainMenu();
    Then([&] {
        notice = NoticeShown();
        found = engine::GetGameEngine().GetProfiles().FindProfileByName("Ann") != nullptr;
    });
    EXPECT_EQ(RunGame(), 0);
    EXPECT_FALSE(found);
    EXPECT_NE(notice.find("other folders"), std::string::npos) << notice;
    EXPECT_NE(notice.find("/opt/old copy, /home/bob/games"), std::string::npos) << notice;
}

} // namespace
