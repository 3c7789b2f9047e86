/*
 * Runs EngineMain with a recording game main routine and checks what that routine could see, what
 * is left on disk and which value comes back. The fixture gives each test a temporary folder that
 * serves as current folder, XDG data home and runtime folder. Settings and singletons are gone
 * once EngineMain returns, so RecordingGameMain copies what it sees into gSeen and the tests read
 * the copy. Where a running first copy is needed, the test holds a TInstanceGuard under the name
 * EngineMain will derive. The CommandLine tests call the switch parsers directly.
 */
#include "core/platform/application.h"
#include "core/platform/enginemain.h"
#include "core/platform/gamestate.h"
#include "core/platform/log.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "port/host/fakehost.h"
#include "port/system/instanceguard.h"
#include "port/system/programpath.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <unistd.h>

namespace {

// What the game main routine saw, keyed by what it looked at.
std::map<std::string, std::string> gSeen;
int gGameMainCalls = 0;

void RecordingGameMain(TApplication* application, const TString& commandLine)
{
    ++gGameMainCalls;
    gSeen["instance"] = application == TApplication::Instance() ? "yes" : "no";
    gSeen["commandline"] = commandLine.CStr();
    // An unset option is stored as "<absent>", which keeps it apart from an option set to an empty
    // text, such as cheatcode in the first test.
    for (const char* name : {"a", "b", "memorymax", "texturememorymax", "cheatcode", "installkey", "computerid",
                             "gamename", "version", "activex", "startupdir"})
        gSeen[name] = HasConfig(name) ? GetConfig(name).CStr() : "<absent>";
    for (const char* key : {"cmdline", "userdatadir", "commondatadir"})
        gSeen[std::string("state:") + key] = TGameState::Instance()->GetState(key).CStr();
    // Marker line that the tests search for, and count, in the log file.
    WriteLog("game main ran");
}

// Settings, environment and the two globals belong to the process, so the constructor puts them
// into a known state before each test, whatever the one before it left behind.
class EngineMainTest : public ::testing::Test {
protected:
    EngineMainTest() : mCurrent(mRoot.Path())
    {
        setenv("XDG_DATA_HOME", (mRoot / "data").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (mRoot / "run").c_str(), 1);
        // The runtime folder and the working folder are made here, but "data" is not: creating the
        // game's data folder is part of what a run has to do.
        std::filesystem::create_directories(mRoot / "run");
        std::filesystem::create_directories(mRoot / "work/assets");
        gSeen.clear();
        gGameMainCalls = 0;
        SetConfig("gamename", "testgame");
    }
    ~EngineMainTest() override
    {
        // The destructor body runs before the members are destroyed, so the log folder is given up
        // while the temporary folder still exists.
        SetLogFolder(nullptr);
        ClearSettings();
    }

    // Builds the whole command line, so Run("--multiple") passes "-wd=<root>/work --multiple". The
    // slash binds tighter than the plus signs, so the path is joined first. It goes in without
    // quotes; a path with spaces needs the form used in QuotedWorkingFolderMayHoldSpaces.
    int Run(const std::string& switches)
    {
        return EngineMain(("-wd=" + mRoot / "work" + " " + switches).c_str(), 1, RecordingGameMain, false);
    }

    // The last part is the gamename set in the constructor; the two must change together.
    std::string UserFolder() const { return mRoot / "data/Moonquill/testgame"; }

    // The order matters: mCurrent is built from mRoot's path, and members are destroyed in
    // reverse, so the current folder is dealt with before the folder itself goes.
    TTempFolder mRoot;
    TCurrentFolder mCurrent;
};

} // namespace

TEST_F(EngineMainTest, StartsRunsTheGameAndTearsDown)
{
    // The file sets memorymax, which the command line leaves alone, and b, which the command line
    // also sets. Together they show that both sources are read and which one wins.
    mRoot.Write("work/assets/settings.xml", "<settings><memorymax>5</memorymax><b>from file</b></settings>");
    EXPECT_EQ(Run("options=a=1&b=2 --cheat"), 0);
    EXPECT_EQ(gGameMainCalls, 1);
    EXPECT_EQ(gSeen["instance"], "yes");
    EXPECT_EQ(gSeen["a"], "1");
    // The command line is applied after the settings file.
    EXPECT_EQ(gSeen["b"], "2");
    EXPECT_EQ(gSeen["memorymax"], "5");
    // Neither the file nor the command line names this option, so the value is the engine's
    // default.
    EXPECT_EQ(gSeen["texturememorymax"], "100000000");
    // "--cheat" at the very end has no code behind it.
    EXPECT_EQ(gSeen["cheatcode"], "");
    EXPECT_EQ(gSeen["installkey"], GetProgramFolder());
    // Only the length is pinned, not the text.
    EXPECT_EQ(gSeen["computerid"].size(), 16u);
    EXPECT_EQ(gSeen["gamename"], "testgame");
    EXPECT_EQ(gSeen["version"], "1.0.1.101");
    EXPECT_EQ(gSeen["activex"], "<absent>");
    // This is the folder that was current at the start, not the "work" folder named by -wd.
    EXPECT_EQ(gSeen["startupdir"], mRoot.Path().string());
    EXPECT_EQ(gSeen["state:cmdline"], gSeen["commandline"]);
    EXPECT_EQ(gSeen["state:userdatadir"], UserFolder());
    EXPECT_EQ(gSeen["state:commondatadir"], mRoot / "data/Moonquill/common");

    // From here on the checks concern teardown: both singletons are gone and the options from the
    // command line no longer exist.
    EXPECT_EQ(TApplication::Instance(), nullptr);
    EXPECT_EQ(TWinPlatform::Instance(), nullptr);
    EXPECT_FALSE(HasConfig("a"));
    const std::string log = mRoot.Read("data/Moonquill/testgame/logfile.txt");
    EXPECT_NE(log.find("testgame, version 1.0.1.101."), std::string::npos) << log;
    EXPECT_NE(log.find("game main ran"), std::string::npos) << log;
}

TEST_F(EngineMainTest, QuotedWorkingFolderMayHoldSpaces)
{
    mRoot.Write("my work/assets/settings.xml", "<settings><b>quoted</b></settings>");
    // The trailing x shows that the folder name stops at the closing quote and that text after it
    // does not become part of the path.
    const std::string commandLine = "-wd=\"" + mRoot / "my work" + "\" x";
    EXPECT_EQ(EngineMain(commandLine.c_str(), 1, RecordingGameMain, false), 0);
    EXPECT_EQ(gSeen["b"], "quoted");
}

TEST_F(EngineMainTest, SecondInstanceLeavesAtOnceSayingWhy)
{
    TInstanceGuard first;
    // The name comes from the program path, and EngineMain runs in this same process, so both
    // sides arrive at the same name. The lock must therefore shut out a second taker within one
    // process too.
    ASSERT_TRUE(first.Acquire(MakeInstanceName(GetProgramPath().c_str()).CStr(), ""));
    ::testing::internal::CaptureStderr();
    // Giving way to a running copy counts as a normal end, hence 0 and not a failure code.
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "testgame is already running; this copy ends.\n");
    EXPECT_EQ(gGameMainCalls, 0);
    // A refused copy must leave before it opens the log, since that file belongs to the copy still
    // running.
    EXPECT_FALSE(std::filesystem::exists(UserFolder() + "/logfile.txt"));

    // The first guard is still held here, so only the switch can explain why the game now runs.
    SetConfig("gamename", "testgame");
    EXPECT_EQ(Run("--multiple"), 0);
    EXPECT_EQ(gGameMainCalls, 1);
}

// On a fresh account the runtime folder may be unset or not made yet, and
// the game's data folder does not exist: the lock is made inside that data
// folder, so a second start still finds the first.
TEST_F(EngineMainTest, TheLockHoldsOnAFreshAccount)
{
    const std::string name = MakeInstanceName(GetProgramPath().c_str()).CStr();
    // The cast gives both entries the type const char*; a bare nullptr next to a string literal
    // would leave the list without a common type to deduce.
    for (const char* runtime : {static_cast<const char*>(nullptr), "missing/run"}) {
        SCOPED_TRACE(runtime ? runtime : "unset");
        // Each pass starts without the data folder, so the guard has to create it before it can
        // place its lock there.
        std::filesystem::remove_all(mRoot / "data");
        if (runtime)
            setenv("XDG_RUNTIME_DIR", (mRoot / runtime).c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        TInstanceGuard first;
        ASSERT_TRUE(first.Acquire(name, UserFolder()));
        ASSERT_TRUE(first.IsHeld());
        EXPECT_EQ(first.GetPath(), UserFolder() + "/" + name + "_MUTEX");
        gGameMainCalls = 0;
        EXPECT_EQ(Run(""), 0);
        EXPECT_EQ(gGameMainCalls, 0);
        if (runtime) {
            // A runtime folder that does not exist is passed over, not created.
            EXPECT_FALSE(std::filesystem::exists(mRoot / runtime));
        }
    }
    // Without any folder for it the guard takes no lock, and says so.
    unsetenv("XDG_RUNTIME_DIR");
    TInstanceGuard nowhere;
    EXPECT_TRUE(nowhere.Acquire(name, ""));
    EXPECT_FALSE(nowhere.IsHeld());
}

// With no folder named by the environment (HOME and the XDG variables
// unset), or a data folder that cannot be made, the game keeps its data in
// its own folder, and its lock with them: a second start still finds the
// first.
TEST_F(EngineMainTest, TheLockLiesWithTheDataWhateverTheEnvironment)
{
    const std::string name = MakeInstanceName(GetProgramPath().c_str()).CStr();
    const char* home = std::getenv("HOME");
    // The text is copied because changing the environment may invalidate the pointer from getenv.
    // Afterwards home is only compared with null, to tell an unset variable from an empty one.
    const std::string savedHome = home ? home : "";
    unsetenv("HOME");
    unsetenv("XDG_RUNTIME_DIR");
    // A plain file stands where a parent folder is needed, so creating "plain/data" fails whatever
    // rights the user running the test has.
    mRoot.Write("plain", "a file, not a folder");
    for (const char* dataHome : {static_cast<const char*>(nullptr), "plain/data"}) {
        SCOPED_TRACE(dataHome ? "a data folder that cannot be made" : "no folder named");
        if (dataHome)
            setenv("XDG_DATA_HOME", (mRoot / dataHome).c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        TInstanceGuard first;
        ASSERT_TRUE(first.Acquire(name, GetProgramFolder()));
        ASSERT_TRUE(first.IsHeld());
        gGameMainCalls = 0;
        EXPECT_EQ(Run(""), 0);
        EXPECT_EQ(gGameMainCalls, 0);
        // This lock file lies in the program folder, outside the temporary folder, so nothing else
        // would remove it. The path is read after Release and so must outlast it.
        first.Release();
        std::filesystem::remove(first.GetPath());
    }
    // The fixture sets the XDG variables anew for each test but not HOME, so it has to be put back
    // here.
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
}

// A copy started with "--multiple" beside a running one adds its lines to
// the shared log instead of wiping the first one's.
TEST_F(EngineMainTest, MultipleCopiesShareTheLog)
{
    // This run ends before the guard below is taken. It leaves a log with one marker line, which
    // the second run must not wipe.
    EXPECT_EQ(Run(""), 0);
    TInstanceGuard running;
    ASSERT_TRUE(running.Acquire(MakeInstanceName(GetProgramPath().c_str()).CStr(), ""));
    // A finished run takes its settings down, and without the name the second run would not write
    // to the same log folder.
    SetConfig("gamename", "testgame");
    EXPECT_EQ(Run("--multiple"), 0);
    EXPECT_EQ(gGameMainCalls, 2);
    const std::string log = mRoot.Read("data/Moonquill/testgame/logfile.txt");
    size_t count = 0;
    // Counts the marker lines: one from each run makes 2, while a wiped log would hold only 1.
    for (size_t at = log.find("game main ran"); at != std::string::npos; at = log.find("game main ran", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << log;
}

// Without a display and without a driver asked for, nothing would show the
// game: it says so, on the terminal as in the log, and ends with a failure
// instead of running unseen.
TEST_F(EngineMainTest, NoDisplayEndsTheGame)
{
    // Saved so that later tests run under the same driver; an empty value is treated like an unset
    // one.
    const std::string driver = std::getenv("SDL_VIDEODRIVER") ? std::getenv("SDL_VIDEODRIVER") : "";
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    ::testing::internal::CaptureStderr();
    EXPECT_NE(Run(""), 0);
    const std::string told = ::testing::internal::GetCapturedStderr();
    const char* why = "testgame cannot open its window: no display can be opened\n";
    // Searched for rather than compared whole, so other output on the error stream does not
    // matter.
    EXPECT_NE(told.find(why), std::string::npos) << told;
    EXPECT_EQ(gGameMainCalls, 0);
    const std::string log = mRoot.Read("data/Moonquill/testgame/logfile.txt");
    EXPECT_NE(log.find("no display can be opened"), std::string::npos) << log;
    if (!driver.empty())
        setenv("SDL_VIDEODRIVER", driver.c_str(), 1);
}

TEST(CommandLine, SecretOptionValuesAreNotShown)
{
    struct Case {
        const char* line;
        const char* shown;
    };
    // The name decides, not the value: "gamename=key" stays readable while
    // "encryptionkeysuffix=Zq9" is masked. Case is ignored, an empty value is masked as well, and
    // pairs outside an options switch are left alone. Both spellings of --cheat are covered, at
    // each occurrence.
    const Case cases[] = {
        {"options=encryptionkey=abc&b=2 x", "options=encryptionkey=***&b=2 x"},
        {"-wd=/a options=a=1 encryptionkeysuffix=Zq9 --cheat", "-wd=/a options=a=1 encryptionkeysuffix=*** --cheat"},
        {"options=metricsSecret=s&apiToken=t&ServiceKey=", "options=metricsSecret=***&apiToken=***&ServiceKey=***"},
        {"options=gamename=key", "options=gamename=key"},
        {"no options here encryptionkey=abc", "no options here encryptionkey=abc"},
        {"--cheat opensesame -wd=/a", "--cheat *** -wd=/a"},
        {"-wd=/a --cheat=opensesame", "-wd=/a --cheat=***"},
        {"--cheat=first --cheat=second -wd=/a", "--cheat=*** --cheat=*** -wd=/a"},
        {"options=cheatcode=opensesame&b=2", "options=cheatcode=***&b=2"},
        {"options=CheatCode=opensesame", "options=CheatCode=***"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(RedactedCommandLine(c.line).CStr(), c.shown) << c.line;
}

TEST_F(EngineMainTest, UnusableHostChannelEndsWithMinusOne)
{
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    char pipeSwitch[32];
    // The switch takes the number in hexadecimal. The buffer is ample: five characters, at most
    // eight digits and the terminator make 14 of 32.
    std::snprintf(pipeSwitch, sizeof(pipeSwitch), "-wnd=%x", pipeEnds[0]);
    // In order: zero, no number at all, a descriptor number far beyond those in use, and one that
    // is open but is only the end of a pipe.
    const std::string switches[] = {"-wnd=0", "-wnd=", "-wnd=7fff0", pipeSwitch};
    for (const std::string& wnd : switches) {
        EXPECT_EQ(Run(wnd), -1) << wnd;
        EXPECT_EQ(gGameMainCalls, 0) << wnd;
    }
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

TEST_F(EngineMainTest, HostWindowKeepsDataInTheProgramFolderWithoutALog)
{
    TFakeHost host;
    const std::string wnd = host.WndSwitch();
    // Run returns only when the game is over, so the host must have done its part beforehand.
    host.HandOver();
    EXPECT_EQ(Run(wnd), 0);
    EXPECT_EQ(gSeen["activex"], "1");
    // GetProgramFolder ends with a slash and the stored state does not, hence the one added here.
    EXPECT_EQ(gSeen["state:userdatadir"] + "/", GetProgramFolder());
    EXPECT_FALSE(std::filesystem::exists(mRoot / "data/Moonquill"));
}

TEST_F(EngineMainTest, LoadsGameStatePluginsButNotForeglance)
{
    // Index names pick the modules; the modules themselves come from the
    // program folder, where the test build puts them.
    mRoot.Write("work/assets/testhandler.mqmod", "");
    mRoot.Write("work/assets/foreglance.mqmod", "");
    mRoot.Write("work/assets/readme.txt", "");
    const std::string pluginLog = mRoot / "plugins.txt";
    setenv("MQ_TEST_PLUGIN_LOG", pluginLog.c_str(), 1);
    EXPECT_EQ(Run(""), 0);
    unsetenv("MQ_TEST_PLUGIN_LOG");
    // One line means one plugin was created: foreglance is left out by name and readme.txt by its
    // extension.
    EXPECT_EQ(mRoot.Read("plugins.txt"), "created\n");
}

TEST_F(EngineMainTest, DamagedSettingsFileStillStarts)
{
    mRoot.Write("work/assets/settings.xml", "<settings><memorymax>5</memorymax><vsync>0");
    EXPECT_EQ(Run(""), 0);
    EXPECT_EQ(gGameMainCalls, 1);
    // The memorymax element is complete, but the file breaks off later. The default shows that a
    // damaged file is dropped whole instead of being applied up to the break.
    EXPECT_EQ(gSeen["memorymax"], "100000000");
    EXPECT_NE(mRoot.Read("data/Moonquill/testgame/logfile.txt").find("ERROR: assets/settings.xml is damaged"),
              std::string::npos);
}

TEST(CommandLine, OptionsPairs)
{
    struct Case {
        const char* commandLine;
        std::map<std::string, std::string> expected;
    };
    // Pairs end at "&" or at a space. "a=" stores an empty value, while a word without "=" stores
    // nothing. A space directly after "options=" ends the switch, so a stays unset in that row;
    // the name " a" is checked below in case the space were taken into the name.
    const Case cases[] = {
        {"options=a=1&b=2 word", {{"a", "1"}, {"b", "2"}}},
        {"x options=a=&b=2", {{"a", ""}, {"b", "2"}}},
        {"options= a=1", {}},
        {"options=a=1 b=2", {{"a", "1"}, {"b", "2"}}},
        {"options=novalue", {}},
        {"options=", {}},
        {"no switch a=1", {}},
    };
    for (const Case& c : cases) {
        ApplyOptionsSwitch(c.commandLine);
        for (const char* name : {"a", "b", "novalue", " a"}) {
            const auto found = c.expected.find(name);
            if (found == c.expected.end())
                EXPECT_FALSE(HasConfig(name)) << c.commandLine << " / " << name;
            else
                EXPECT_STREQ(GetConfig(name).CStr(), found->second.c_str()) << c.commandLine << " / " << name;
        }
        // The parser adds to the process-wide settings, so without this a value from one row would
        // still be there in the next.
        ClearSettings();
    }
}

TEST(CommandLine, CheatCode)
{
    struct Case {
        const char* commandLine;
        const char* code;
    };
    // The code ends at the next space, so "--cheat abc def" gives "abc". A switch with nothing
    // behind it and no switch at all both give an empty text.
    const Case cases[] = {
        {"--cheat abc def", "abc"}, {"x --cheat=xyz", "xyz"}, {"--cheat", ""}, {"--cheat ", ""}, {"none", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CheatCodeSwitch(c.commandLine).CStr(), c.code) << c.commandLine;
}
