/*
 * Drives the preferences store through its public calls and checks the file it leaves with plain
 * SQLite. The fixture sets global folders and settings, and the tests change a setting before they
 * build the next TPrefsDB, which works with what it finds then. A typical test runs in sessions:
 * one block writes, the end of the block commits and closes, and a new object or TRawDatabase
 * reads the result. Scope -1 holds values of the whole install, and scopes from 0 up are profile
 * slots. The last argument of the setters asks for a commit at once. Two tests fork a child, one
 * to limit its file size and one to kill it.
 */
#include "core/platform/prefsdb.h"

#include "core/platform/encrypter.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <filesystem>
#include <memory>
#include <set>
#include <spawn.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves it to the program to declare this variable; posix_spawnp needs it to pass the
// environment on.
extern char** environ;

namespace {

constexpr char kKey[] = "QuorvaneBldr";

// Reads the file as any SQLite client would, without the framework.
class TRawDatabase {
public:
    // Opened read-only, so looking at the file cannot change it. If opening fails, the queries
    // below fail too and return their "nothing found" values.
    explicit TRawDatabase(const std::string& path)
    {
        sqlite3_open_v2(path.c_str(), &mDb, SQLITE_OPEN_READONLY, nullptr);
    }
    ~TRawDatabase() { sqlite3_close(mDb); }

    // A missing table gives -1, so a count of 0 means that the table exists and is empty.
    int64_t Count(const char* table)
    {
        return Integer((std::string("SELECT COUNT(*) FROM ") + table).c_str());
    }
    int64_t Integer(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        int64_t value = -1;
        if (sqlite3_prepare_v2(mDb, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value = sqlite3_column_int64(statement, 0);
        // Finalizing a null statement does nothing, so the path where preparing failed needs no
        // check of its own.
        sqlite3_finalize(statement);
        return value;
    }
    std::string Blob(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        std::string value = "<none>";
        if (sqlite3_prepare_v2(mDb, sql, -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            value.assign(static_cast<const char*>(sqlite3_column_blob(statement, 0)),
                sqlite3_column_bytes(statement, 0));
        sqlite3_finalize(statement);
        return value;
    }

private:
    sqlite3* mDb = nullptr;
};

class PrefsDB : public ::testing::Test {
protected:
    // The member mRoot is built before this body runs, so its path can be used here. Each test
    // starts with these settings and may replace them before it opens the store.
    PrefsDB()
    {
        SetDataFolders((mRoot / "user").c_str(), (mRoot / "common").c_str(), (mRoot / "desktop").c_str());
        SetConfig("encryptionkey", kKey);
        SetConfig("encryptionkeysuffix", "Mq7");
        SetConfig("installkey", "/Games/Wickyard");
    }
    // File index and settings are shared by the whole process and would otherwise leak into the
    // next test.
    ~PrefsDB() override
    {
        ClearFileIndex();
        ClearSettings();
    }

    std::string DatabasePath() const { return mRoot / "user/prefsdb.dat"; }

    // An "install.txt" beside the game with the given text.
    void SetInstallText(const std::string& text)
    {
        // The file is entered in the index under its bare name, whatever folder it was written to.
        SetFileLocation("install.txt", mRoot.Write("game/install.txt", text).c_str());
    }

    TTempFolder mRoot;
};

} // namespace

TEST_F(PrefsDB, NewFileHasTheLastKeyAndOneEmptyInstallRow)
{
    {
        // Opening and closing is enough to create the file; no value is set.
        TPrefsDB db(true);
    }

    struct stat info { };
    ASSERT_EQ(stat(DatabasePath().c_str(), &info), 0);
    // Read and write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TEncrypter encrypter;
    encrypter.SetKey(kKey);
    // The install key is lower-cased before it is enciphered, so "/Games/Wickyard" from the
    // settings is expected here as "/games/wickyard".
    const std::string installKey = encrypter.EncryptString("/games/wickyard").CStr();
    TRawDatabase raw(DatabasePath());
    // The remembered key is stored with its terminating zero, while the key in the install table
    // has none.
    EXPECT_EQ(raw.Blob("SELECT value FROM metaglobals WHERE key = 'lastkey'"), installKey + '\0');
    EXPECT_EQ(raw.Count("install"), 1);
    EXPECT_EQ(raw.Blob("SELECT key FROM install"), installKey);
    EXPECT_EQ(raw.Count("install_global"), 0);
    EXPECT_EQ(raw.Count("install_user"), 0);
    EXPECT_EQ(raw.Count("user_value"), 0);
}

TEST_F(PrefsDB, TheCommandLineToolReadsTheFile)
{
    {
        TPrefsDB db(true);
        db.SetInt("mvolume", 600, -1, true);
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the writing end of the pipe, and it closes the reading
    // end it inherited.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string path = DatabasePath();
    const char* argv[] = {"sqlite3", path.c_str(), "SELECT COUNT(*) FROM install_global;", nullptr};
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "sqlite3", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its own writing end, or the read loop below would never see the end
    // of the data.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        GTEST_SKIP() << "the sqlite3 tool is not installed";
    }
    std::string output;
    char buffer[256];
    // The output is read to its end before the wait, so the child cannot block on a full pipe
    // while the parent waits for it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // Some systems report a program that cannot be started only through exit status 127 of the
    // child, so this case is skipped as well.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
        GTEST_SKIP() << "the sqlite3 tool is not installed";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(output, "1\n");
}

TEST_F(PrefsDB, IntegersAndTexts)
{
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetInt("mvolume", 750, -1), 750);
        db.SetInt("mvolume", 3, -1, false);
        // The value can be read at once in the same session, although no commit was asked for.
        EXPECT_EQ(db.GetInt("mvolume", 750, -1), 3);
        db.SetInt("negative", -42, 0, false);
        db.SetString("name", "Ada", 0, false);
        db.SetString("word", "not a number", 0, false);
        db.SetString("empty", "", 0, false);
        EXPECT_EQ(db.GetString("absent", "fallback", 0), TString("fallback"));
    }
    // Destruction commits; the values come back in a new session.
    TPrefsDB db(true);
    EXPECT_EQ(db.GetInt("mvolume", 750, -1), 3);
    EXPECT_EQ(db.GetInt("mvolume", 750, 0), 750); // scopes are separate
    EXPECT_EQ(db.GetInt("negative", 0, 0), -42);
    EXPECT_EQ(db.GetString("name", "", 0), TString("Ada"));
    // A stored text that is no number reads as 0. The default 5 applies only when the key is
    // absent.
    EXPECT_EQ(db.GetInt("word", 5, 0), 0);
    // An empty text is a stored value too, so the fallback is not used.
    EXPECT_EQ(db.GetString("empty", "fallback", 0), TString(""));

    // Stored values are enciphered, not plain.
    TRawDatabase raw(DatabasePath());
    // Three letters take eight bytes in the file. The name of the key stays readable, and the
    // query finds the row by it.
    EXPECT_EQ(raw.Blob("SELECT value FROM user_value WHERE key = 'name'").size(), 8u);
    EXPECT_EQ(raw.Blob("SELECT value FROM user_value WHERE key = 'name'").find("Ada"), std::string::npos);
}

TEST_F(PrefsDB, BinaryValues)
{
    std::vector<uint8_t> big(200 * 1024);
    // The i / 251 term keeps the pattern from repeating every 256 bytes. A block 4096 bytes out of
    // place would be off by 16 or 17 in each byte and so be noticed.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7 + i / 251);
    {
        TPrefsDB db(true);
        // The result has three forms: -1 when the key is absent, the full size when the buffer is
        // missing or too small, and 0 when the bytes were copied.
        EXPECT_EQ(db.GetBinary("checkpoint_1", nullptr, 0, 0), -1);

        const uint8_t twenty[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        db.SetBinary("twenty", twenty, 20, 0, false);
        std::vector<uint8_t> small(10, 0xEE);
        EXPECT_EQ(db.GetBinary("twenty", small.data(), 10, 0), 20);
        EXPECT_EQ(small, std::vector<uint8_t>(10, 0xEE)); // nothing copied
        // A null buffer asks for the size, even when the room given would be enough.
        EXPECT_EQ(db.GetBinary("twenty", nullptr, 100, 0), 20);
        std::vector<uint8_t> whole(20);
        EXPECT_EQ(db.GetBinary("twenty", whole.data(), 20, 0), 0);
        EXPECT_EQ(whole, std::vector<uint8_t>(twenty, twenty + 20));

        db.SetBinary("checkpoint_1", big.data(), static_cast<int>(big.size()), 0, true);
    }
    TPrefsDB db(true);
    // The usual two steps: ask for the size, then read into a buffer of that size.
    ASSERT_EQ(db.GetBinary("checkpoint_1", nullptr, 0, 0), static_cast<int>(big.size()));
    std::vector<uint8_t> back(big.size());
    EXPECT_EQ(db.GetBinary("checkpoint_1", back.data(), static_cast<int>(back.size()), 0), 0);
    EXPECT_EQ(back, big);
}

TEST_F(PrefsDB, ProfileSlotsAppearOnDemand)
{
    TPrefsDB db(true);
    EXPECT_EQ(db.GetUserCount(), 0);
    // Slots have no gaps: writing to slot 1 also creates slot 0, so the count is 2.
    db.SetInt("level", 1, 1, false);
    EXPECT_EQ(db.GetUserCount(), 2);
    db.SetInt("level", 5, 4, false);
    EXPECT_EQ(db.GetUserCount(), 5);
    // Slot 2 came into being only because slot 4 was written, so it holds nothing and the default
    // comes back.
    EXPECT_EQ(db.GetInt("level", -1, 2), -1);
    EXPECT_EQ(db.GetInt("level", -1, 4), 5);
    // Reading a slot adds it as well.
    EXPECT_EQ(db.GetInt("level", -1, 6), -1);
    EXPECT_EQ(db.GetUserCount(), 7);
    // Scopes below -1 are no slot at all.
    db.SetInt("level", 9, -2, false);
    // The write to scope -2 was dropped, so the default 77 is returned and not 9.
    EXPECT_EQ(db.GetInt("level", 77, -2), 77);
    EXPECT_EQ(db.GetUserCount(), 7);
}

TEST_F(PrefsDB, DeleteUserMovesLaterSlotsDown)
{
    {
        TPrefsDB db(true);
        for (int slot = 0; slot < 3; ++slot) {
            db.SetString("name", TString::Format("player %d", slot), slot, false);
            db.SetInt("level", 10 + slot, slot, false);
        }
        db.DeleteUser(3);  // out of range: ignored
        db.DeleteUser(-1); // likewise
        EXPECT_EQ(db.GetUserCount(), 3);
        db.DeleteUser(1);
        EXPECT_EQ(db.GetUserCount(), 2);
    }
    TPrefsDB db(true);
    EXPECT_EQ(db.GetUserCount(), 2);
    EXPECT_EQ(db.GetString("name", "", 0), TString("player 0"));
    // With slot 1 gone the old slot 2 takes its number, and all its values move together: the name
    // "player 2" and the level 12.
    EXPECT_EQ(db.GetString("name", "", 1), TString("player 2"));
    EXPECT_EQ(db.GetInt("level", 0, 1), 12);
    db.DeleteUser(0);
    EXPECT_EQ(db.GetString("name", "", 0), TString("player 2"));
    EXPECT_EQ(db.GetUserCount(), 1);
}

// An installation new to a file of one install takes that install: the
// game's folder moved, and its players stay with it. Beside several, a new
// install keeps apart and names the folders of the others.
TEST_F(PrefsDB, AMovedFolderKeepsItsInstallAndANewOneBesideSeveralNamesThem)
{
    // The log is turned on because taking over an install is reported only there and the test
    // looks for that message.
    SetLogFolder((mRoot / "log").c_str());
    {
        TPrefsDB db(true);
        db.SetInt("level", 4, 0, false);
        db.SetInt("mvolume", 100, -1, false);
    }
    SetConfig("installkey", "/Moved/Wickyard");
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetInt("level", 0, 0), 4);
        EXPECT_EQ(db.GetInt("mvolume", 750, -1), 100);
        EXPECT_TRUE(db.GetOtherInstalls().empty());
    }
    SetLogFolder(nullptr);
    EXPECT_NE(mRoot.Read("log/logfile.txt").find("the install of \"/games/wickyard\" is used"),
              std::string::npos);
    // The moved game went on using the existing row; a second row would mean it had started an
    // install of its own.
    EXPECT_EQ(TRawDatabase(DatabasePath()).Count("install"), 1);

    // A second install as an older build left it.
    TEncrypter encrypter;
    // The key has to be enciphered as the store does it, from lower-case text, or the store could
    // not read the name of this install back.
    encrypter.SetKey(kKey);
    {
        sqlite3* raw = nullptr;
        // Written directly with SQLite while no TPrefsDB is open on the file.
        ASSERT_EQ(sqlite3_open_v2(DatabasePath().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        const std::string sql = "INSERT INTO install(key) VALUES('" +
                                std::string(encrypter.EncryptString("/games/second copy").CStr()) +
                                "')";
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    }
    SetConfig("installkey", "/Games/Third");
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetUserCount(), 0);
        EXPECT_EQ(db.GetInt("mvolume", 750, -1), 750);
        // The names come back deciphered, in the order the rows were added. The new install itself
        // is not among them.
        EXPECT_EQ(db.GetOtherInstalls(),
                  (std::vector<TString>{"/games/wickyard", "/games/second copy"}));
        db.SetInt("level", 8, 0, false);
    }
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetInt("level", 0, 0), 8);
        // In its second session the install finds its own row, so it is no longer new and has no
        // others to name.
        EXPECT_TRUE(db.GetOtherInstalls().empty());
    }
    // The key is not case-sensitive.
    SetConfig("installkey", "/games/WICKYARD");
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetInt("level", 0, 0), 4);
        EXPECT_EQ(db.GetInt("mvolume", 750, -1), 100);
    }
    // The moved game, the second copy and the third install; the key in other letter case added
    // none.
    EXPECT_EQ(TRawDatabase(DatabasePath()).Count("install"), 3);

    // No setting at all makes an install of its own too.
    ClearSettings();
    SetConfig("encryptionkey", kKey);
    SetConfig("encryptionkeysuffix", "Mq7");
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetUserCount(), 0);
    }
    EXPECT_EQ(TRawDatabase(DatabasePath()).Count("install"), 4);
}

// Under a key that none of the file's installs was written with, the file
// would show no profile and gain an empty install: it is left as it is and
// nothing is kept, until the right key reads it again.
TEST_F(PrefsDB, AFileWrittenUnderAnotherKeyIsLeftAsItIs)
{
    {
        TPrefsDB db(true);
        db.SetString("name", "Ada", 0, true);
        EXPECT_FALSE(db.IsUnderAnotherKey());
    }
    // The raw bytes are kept so that each session under a wrong key can be shown to leave them
    // alone.
    const std::string lastKey = TRawDatabase(DatabasePath()).Blob("SELECT value FROM metaglobals");
    for (const char* key : {"OtherKey1234", "hQmRt", ""}) {
        SCOPED_TRACE(key);
        SetConfig("encryptionkey", key);
        {
            TPrefsDB db(true);
            EXPECT_TRUE(db.IsUnderAnotherKey());
            EXPECT_FALSE(db.IsKept());
            EXPECT_EQ(db.GetUserCount(), 0);
            // Even a write that asks for a commit must not reach the file, so the counts below
            // stay at 1.
            db.SetString("name", "Bob", 0, true);
        }
        TRawDatabase raw(DatabasePath());
        EXPECT_EQ(raw.Count("install"), 1);
        EXPECT_EQ(raw.Count("user_value"), 1);
        EXPECT_EQ(raw.Blob("SELECT value FROM metaglobals"), lastKey);
    }
    SetConfig("encryptionkey", kKey);
    TPrefsDB db(true);
    EXPECT_FALSE(db.IsUnderAnotherKey());
    // Neither the refused sessions nor "Bob" left a trace, and the first value is readable again.
    EXPECT_EQ(db.GetString("name", "", 0), TString("Ada"));
}

TEST_F(PrefsDB, InstallTextChoosesTheInstall)
{
    SetInstallText("Retail Build");
    {
        TPrefsDB db(true);
        db.SetInt("level", 4, 0, false);
    }
    // The text is lower-cased before it is enciphered.
    SetInstallText("retail build");
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetInt("level", 0, 0), 4);
    }
    // An empty file means the install used last.
    SetInstallText("");
    {
        TPrefsDB db(true);
        EXPECT_EQ(db.GetInt("level", 0, 0), 4);
    }
    // One row in the end: neither the other letter case nor the empty text added an install.
    EXPECT_EQ(TRawDatabase(DatabasePath()).Count("install"), 1);
}

TEST_F(PrefsDB, WithoutTheCommitFlagNothingIsKept)
{
    {
        TPrefsDB db(false);
        db.SetInt("level", 4, 0, true);
        EXPECT_EQ(db.GetInt("level", 0, 0), 4);
        // Commit reports success although the object was told to keep nothing, so callers need no
        // special case for this mode.
        EXPECT_TRUE(db.Commit());
    }
    TPrefsDB db(true);
    EXPECT_EQ(db.GetUserCount(), 0);
    EXPECT_EQ(db.GetInt("level", 0, 0), 0);
}

TEST_F(PrefsDB, MissingKeyIsLoggedAndTheDatabaseStillWorks)
{
    SetLogFolder((mRoot / "log").c_str());
    SetConfig("encryptionkey", "");
    {
        TPrefsDB db(true);
        // Without a key, writing and reading within the session must still agree.
        db.SetString("name", "Ada", 0, true);
        EXPECT_EQ(db.GetString("name", "", 0), TString("Ada"));
    }
    SetLogFolder(nullptr);
    EXPECT_NE(
        mRoot.Read("log/logfile.txt").find("ERROR: No encryption key set before TPrefsDB construction!"),
        std::string::npos);
}

// A damaged file is never written: it is moved aside under its name and the
// time, the log names both, and a new file takes its place. The damage is
// either no database at all or a changed byte inside a stored key, which
// only the full integrity check finds.
TEST_F(PrefsDB, ADamagedFileIsSetAsideAndANewOneStarted)
{
    struct Case {
        const char* what;
        // Changes the whole content of the file, held in memory as a string, before it is written
        // back.
        std::function<void(std::string&)> damage;
    };
    const Case cases[] = {
        {"garbage", [](std::string& file) { file.assign(4096, 'x'); }},
        {"a changed key",
         [](std::string& file) {
             // Keys are stored as plain text, so the name can be found in the bytes. Changing its
             // seventh letter turns "careerscore" into "careerrcore" and leaves the file's length
             // as it was.
             const size_t at = file.find("careerscore");
             ASSERT_NE(at, std::string::npos);
             file[at + 6] = 'r';
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            TPrefsDB db(true);
            db.SetInt("careerscore", 2500, 0, true);
        }
        // Closed last, the store has moved its journal into the file.
        std::string bytes = mRoot.Read("user/prefsdb.dat");
        c.damage(bytes);
        mRoot.Write("user/prefsdb.dat", bytes);
        SetLogFolder((mRoot / "log").c_str());
        TString setAside;
        {
            TPrefsDB db(true);
            // The replacement file is already in use, so values are kept again although the old
            // file was lost.
            EXPECT_TRUE(db.IsKept());
            // The path is known only to the object that moved the file, so it is copied out before
            // the block ends.
            setAside = db.GetSetAsidePath();
            EXPECT_EQ(db.GetUserCount(), 0);
            db.SetInt("careerscore", 10, 0, true);
        }
        SetLogFolder(nullptr);
        ASSERT_FALSE(setAside.IsEmpty());
        EXPECT_NE(std::string(setAside.CStr()).find(DatabasePath() + ".damaged-"), std::string::npos);
        std::ifstream aside(setAside.CStr(), std::ios::binary);
        // The file set aside must hold exactly the damaged bytes, so that nothing that might still
        // be recovered is lost.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), bytes);
        const std::string log = mRoot.Read("log/logfile.txt");
        EXPECT_NE(log.find("is damaged"), std::string::npos) << log;
        EXPECT_NE(log.find(setAside.CStr()), std::string::npos) << log;
        // The log describes the damage but must not give the encryption key away.
        EXPECT_EQ(log.find(kKey), std::string::npos);
        EXPECT_EQ(TPrefsDB(true).GetInt("careerscore", 0, 0), 10);
        // Both folders go, so the next case starts with no database and no old log messages.
        std::filesystem::remove_all(mRoot / "user");
        std::filesystem::remove_all(mRoot / "log");
    }
}

TEST_F(PrefsDB, AFileThatCannotBeMadeKeepsNothingAndSaysSo)
{
    // A folder that is a file stops root as well as anyone else.
    mRoot.Write("user", "not a folder");
    SetLogFolder((mRoot / "log").c_str());
    {
        TPrefsDB db(true);
        EXPECT_FALSE(db.IsKept());
        db.SetInt("level", 4, 0, true);
        // Without a file the store still answers within the session; the values are only lost at
        // its end.
        EXPECT_EQ(db.GetInt("level", 0, 0), 4);
    }
    SetLogFolder(nullptr);
    EXPECT_NE(mRoot.Read("log/logfile.txt").find("preferences will not be kept"), std::string::npos);
}

// The values of one event are stored whole or not at all.
TEST_F(PrefsDB, AChangeIsStoredWholeOrNotAtAll)
{
    TPrefsDB db(true);
    db.SetInt("reached", 2, 0, true);
    {
        // While a change is open, the commit flag of the single calls has no effect. The raw
        // connection sees committed data only and so still counts the one row from before.
        TPrefsDB::TChange change(&db);
        db.SetInt("reached", 3, 0, true);
        db.SetInt("careerscore", 900, 0, true);
        // Nothing reaches the file before the change's own commit.
        EXPECT_EQ(TRawDatabase(DatabasePath()).Count("user_value"), 1);
        EXPECT_TRUE(change.Commit());
    }
    // "reached" was replaced and "careerscore" added, which makes two rows and not three.
    EXPECT_EQ(TRawDatabase(DatabasePath()).Count("user_value"), 2);
    {
        TPrefsDB::TChange outer(&db);
        db.SetInt("reached", 4, 0, true);
        {
            // An inner change given up gives up the outer one.
            TPrefsDB::TChange inner(&db);
            db.SetInt("careerscore", 1200, 0, false);
        }
        // The inner change ended without a commit, so the outer one can no longer succeed, and its
        // own write is undone with it.
        EXPECT_FALSE(outer.Commit());
    }
    // Both values are back where the last successful change left them, within the same session.
    EXPECT_EQ(db.GetInt("reached", 0, 0), 3);
    EXPECT_EQ(db.GetInt("careerscore", 0, 0), 900);
    // What was given up never reaches the file with a later commit.
    db.SetInt("name", 1, 1, true);
    // A second store reads the file itself, so this checks what was saved and not what the first
    // one remembers.
    EXPECT_EQ(TPrefsDB(true).GetInt("reached", 0, 0), 3);
}

// A commit that the file system refuses (a file-size limit here, as a full
// disk would) reports false and leaves nothing of its change to be written
// by a later commit.
TEST_F(PrefsDB, ACommitTheDiskRefusesIsReportedAndUndone)
{
    {
        TPrefsDB db(true);
        db.SetInt("reached", 2, 0, true);
    }
    // The limit applies to the whole process and cannot be lifted easily, so a child takes it. The
    // store above is closed first because an SQLite connection must not be carried across a fork.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Going over the file-size limit raises this signal, which would end the process. When it
        // is ignored, the write fails with an error that the store can report.
        signal(SIGXFSZ, SIG_IGN);
        TPrefsDB db(true);
        const rlimit limit{0, 0};
        // Set only after the store is open, so that opening works and the commit is what fails.
        setrlimit(RLIMIT_FSIZE, &limit);
        TPrefsDB::TChange change(&db);
        db.SetInt("reached", 3, 0, true);
        db.SetString("name", TString(std::string(20000, 'a').c_str()), 0, true);
        const bool committed = change.Commit();
        const bool undone = db.GetInt("reached", 0, 0) == 2;
        // The result travels as the exit status. _exit runs no destructors, so the child neither
        // commits at the end nor goes on with the other tests.
        _exit(!committed && undone ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    TPrefsDB db(true);
    EXPECT_EQ(db.GetInt("reached", 0, 0), 2);
    EXPECT_EQ(db.GetString("name", "", 0), TString(""));
}

// Views and triggers run SQL of the file's own inside the game's reads and
// writes: a view standing in for the profile table that never ends, and a
// trigger that rewrites what the game stores.
TEST_F(PrefsDB, AFileWithViewsOrTriggersIsLeftAloneAndTheGameRunsOn)
{
    // Counting the rows of the view would never finish. The trigger empties the table after each
    // insert, so a value would be gone as soon as it was stored.
    const char* const hostile[] = {
        "CREATE VIEW install_user AS WITH RECURSIVE c(x) AS (SELECT 0 UNION ALL SELECT x + 1 FROM c)"
        " SELECT 1 AS install_id, x AS slot FROM c",
        "CREATE TABLE user_value(install_id INTEGER NOT NULL, slot INTEGER NOT NULL, key TEXT NOT NULL,"
        " value BLOB, PRIMARY KEY(install_id, slot, key));"
        "CREATE TRIGGER forget AFTER INSERT ON user_value BEGIN DELETE FROM user_value; END",
    };
    for (const char* schema : hostile) {
        SCOPED_TRACE(schema);
        // No store has run yet in this round, so the test has to make the folder itself before
        // SQLite can create the file in it.
        std::filesystem::create_directories(mRoot / "user");
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(DatabasePath().c_str(), &raw), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(raw, schema, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
        const std::string before = mRoot.Read("user/prefsdb.dat");
        SetLogFolder((mRoot / "log").c_str());
        {
            TPrefsDB db(true);
            EXPECT_EQ(db.GetUserCount(), 0);
            db.SetInt("level", 4, 0, true);
            // Under the second schema this value would have vanished if it had gone through the
            // file's own table.
            EXPECT_EQ(db.GetInt("level", 0, 0), 4);
        }
        SetLogFolder(nullptr);
        // The file must be the same byte for byte, not merely hold the same rows.
        EXPECT_EQ(mRoot.Read("user/prefsdb.dat"), before);
        EXPECT_NE(mRoot.Read("log/logfile.txt").find("cannot be used (it holds views or triggers)"),
            std::string::npos);
        std::filesystem::remove_all(mRoot / "user");
        std::filesystem::remove_all(mRoot / "log");
    }
}

TEST_F(PrefsDB, CommittedValuesSurviveAKilledProcess)
{
    {
        TPrefsDB db(true);
    } // the file exists before the child starts
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Each side closes the end it does not use. The parent depends on this further down to see
        // the pipe end when the child dies.
        close(progress[0]);
        TPrefsDB db(true);
        for (int i = 0; i < 100000; ++i) {
            // Odd numbers go to slot 0 and even ones to the install-wide scope, so both kinds of
            // value are tested. The number is sent only after the call with its commit has
            // returned, so a number in the pipe stands for a finished commit.
            db.SetInt(TString::Format("value%d", i), i, i % 2 ? 0 : -1, true);
            if (write(progress[1], &i, sizeof i) != sizeof i)
                _exit(1);
        }
        _exit(0);
    }
    close(progress[1]);
    std::vector<int> committed;
    int index = 0;
    // Waiting for 40 numbers makes sure that the kill hits a writer in the middle of its work.
    while (committed.size() < 40 && read(progress[0], &index, sizeof index) == sizeof index)
        committed.push_back(index);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Numbers sent before the kill may still lie in the pipe. Their commits were finished as well,
    // so they are checked like the rest.
    while (read(progress[0], &index, sizeof index) == sizeof index)
        committed.push_back(index);
    close(progress[0]);
    // A child that ended by itself would prove nothing about being killed, so the test stops here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    ASSERT_GE(committed.size(), 40u);

    TPrefsDB db(true);
    // The default -1 matches none of the numbers, so a lost value shows up as a failure.
    for (int i : committed)
        EXPECT_EQ(db.GetInt(TString::Format("value%d", i), -1, i % 2 ? 0 : -1), i) << i;
}
