/*
 * Checks the settings store, its XML file loader, the status wait loop, and the platform helpers
 * for names, identity, text conversion and folders. Settings and the log folder are shared by the
 * whole process, so each test that sets them clears them again before it ends. The file-based
 * tests point the working directory and the log at a temporary folder, apply a settings file, then
 * read back both the stored values and the log text.
 */
#include "core/platform/application.h"
#include "core/platform/encrypter.h"
#include "core/platform/log.h"
#include "core/platform/nativepath.h"
#include "core/platform/settings.h"
#include "core/platform/winplatform.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(Settings, GetConfigAndIsEnabled)
{
    EXPECT_STREQ(GetConfig("absent", "fallback").CStr(), "fallback");
    EXPECT_FALSE(HasConfig("absent"));
    struct Case {
        const char* value;
        bool enabled;
    };
    // A value counts as enabled when its leading decimal number is not zero. "7abc" reads as 7,
    // while "0x10" stops at the x and reads as 0.
    const Case cases[] = {{"1", true},   {"2", true},    {"-1", true},    {"7abc", true},
                          {"", false},   {"0", false},   {"abc", false},  {"0x10", false}};
    for (const Case& c : cases) {
        SetConfig("flag", c.value);
        EXPECT_EQ(IsEnabled("flag"), c.enabled) << c.value;
    }
    EXPECT_FALSE(IsEnabled("absent"));
    // Names are not case-folded.
    EXPECT_FALSE(HasConfig("FLAG"));
    ClearSettings();
    EXPECT_FALSE(HasConfig("flag"));
}

namespace {

// One settings file and its outcome. An empty expectedLog demands that the log stays empty;
// otherwise it is a fragment the log must contain.
struct TSettingsFileCase {
    const char* label;
    const char* text;
    const char* expectedValue;
    const char* expectedLog;
};

} // namespace

TEST(Settings, SettingsFile)
{
    const TSettingsFileCase cases[] = {
        {"good", "<?xml version=\"1.0\"?>\n<settings>\n  <vsync>0</vsync>\n  <x>two words</x>\n</settings>", "0", ""},
        {"truncated", "<settings><vsync>0</vsync><x>1", "1", "settings element is not closed"},
        {"not xml", "this is { not } xml", "1", "no settings element"},
        {"binary", "\x01\x02\xff\xfe", "1", "no settings element"},
        {"wrong root", "<config><vsync>0</vsync></config>", "1", "no settings element"},
        {"unknown element", "<settings><vsync>0</vsync></settings><extra/>", "0", "unknown element <extra>"},
        {"nested setting", "<settings><vsync><a/></vsync></settings>", "1", "setting <vsync> holds elements"},
    };
    for (const TSettingsFileCase& c : cases) {
        // A fresh folder for each case keeps one case's log lines out of the next. Making it
        // current lets the bare name settings.xml resolve there.
        TTempFolder folder;
        TCurrentFolder current(folder.Path());
        SetLogFolder(folder.Path().c_str());
        folder.Write("settings.xml", c.text);
        // The preset tells the outcomes apart: "0" means the file's value was applied, "1" that
        // the file left the setting alone. The unknown element case shows that a file can be
        // applied and still log a complaint.
        SetConfig("vsync", "1");
        ApplySettingsFile("::settings.xml");
        EXPECT_STREQ(GetConfig("vsync").CStr(), c.expectedValue) << c.label;
        const std::string log = folder.Read("logfile.txt");
        if (*c.expectedLog) {
            EXPECT_NE(log.find(c.expectedLog), std::string::npos) << c.label << ": " << log;
            // The file as the player knows it, without the engine's name prefix.
            EXPECT_NE(log.find(" settings.xml"), std::string::npos) << c.label << ": " << log;
            EXPECT_EQ(log.find("::"), std::string::npos) << c.label << ": " << log;
        } else
            EXPECT_EQ(log, "") << c.label;
        // Logging is detached while the folder still exists, since the folder object goes away at
        // the end of each pass.
        SetLogFolder(nullptr);
        ClearSettings();
    }
}

TEST(Settings, SecretsAreNotLogged)
{
    TTempFolder folder;
    TCurrentFolder current(folder.Path());
    SetLogFolder(folder.Path().c_str());
    // SettingsFile expects a log line for a stray element after the root, so <junk/> gives the
    // loader a reason to write while the key is loaded.
    folder.Write("settings.xml", "<settings><encryptionkey>SECRETKEYabc</encryptionkey></settings><junk/>");
    ApplySettingsFile("::settings.xml");
    EXPECT_STREQ(GetConfig("encryptionkey").CStr(), "SECRETKEYabc");
    // Searching for only part of the value also catches a log line that cuts the key short.
    EXPECT_EQ(folder.Read("logfile.txt").find("SECRETKEY"), std::string::npos);
    SetLogFolder(nullptr);
    ClearSettings();
}

TEST(ExitStatistics, WaitHasATimeLimit)
{
    int polls = 0;
    // The lambda returns 0 each time, so only the limit can end the wait. With 20 and 5 that takes
    // 20 / 5 + 1 = 5 polls, and the last status, 0, is returned.
    EXPECT_EQ(WaitForStatus([&polls] { return ++polls, 0; }, 20, 5), 0);
    EXPECT_EQ(polls, 5);
    polls = 0;
    // The third poll returns 1, which ends the wait long before the limit and becomes the result.
    EXPECT_EQ(WaitForStatus([&polls] { return ++polls < 3 ? 0 : 1; }, 1000, 1), 1);
    EXPECT_EQ(polls, 3);
}

TEST(Platform, InstanceNamesIgnoreCase)
{
    EXPECT_STREQ(MakeInstanceName("/Opt/Game/Wickyard").CStr(), "optgamewickyard");
    EXPECT_STREQ(MakeInstanceName("/opt/game/WICKYARD").CStr(), MakeInstanceName("/OPT/Game/wickyard").CStr());
    // Slashes, backslashes and the colon are dropped and letters lowered, but the dot stays.
    EXPECT_STREQ(MakeInstanceName("C:\\Games\\X.exe").CStr(), "cgamesx.exe");
    // The path has 401 characters, so the name must be cut to keep within 200.
    EXPECT_LE(MakeInstanceName(("/" + std::string(400, 'a')).c_str()).Length(), 200u);
}

TEST(Platform, CursorThreadOnlyBeforeSixOne)
{
    struct Case {
        int major;
        int minor;
        bool needed;
    };
    for (const Case& c : {Case{6, 1, false}, Case{6, 2, false}, Case{10, 1, false}, Case{6, 0, true},
                          Case{5, 1, true}, Case{7, 0, true}})
        EXPECT_EQ(NeedsCursorThread(c.major, c.minor), c.needed) << c.major << "." << c.minor;
}

TEST(MachineIdentity, StableAndPrintable)
{
    const uint8_t source[8] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x00, 0x00};
    // Differs from source in a single bit (0x5e against 0x5f), which must be enough to change the
    // identifier.
    const uint8_t other[8] = {0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5f, 0x00, 0x00};
    const TString id = ComputeComputerIdFrom(source);
    EXPECT_EQ(id.Length(), 16u);
    for (unsigned i = 0; i < id.Length(); ++i)
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(id.CharAt(i)))) << id.CStr();
    EXPECT_STREQ(ComputeComputerIdFrom(source).CStr(), id.CStr());
    EXPECT_STRNE(ComputeComputerIdFrom(other).CStr(), id.CStr());
    EXPECT_STREQ(ComputeComputerId().CStr(), ComputeComputerId().CStr());
}

TEST(NativePath, WideConversions)
{
    // The characters take one, two, three and four bytes in UTF-8, and the last one is a surrogate
    // pair in UTF-16.
    const char16_t wide[] = u"caf\u00e9 \u20ac \U0001F600";
    const TString narrow = Utf16ToUtf8(wide);
    EXPECT_STREQ(narrow.CStr(), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16(narrow), std::u16string(wide));
    // 0x80 is a continuation byte with no lead byte. One bad byte empties the whole result instead
    // of keeping the part before it.
    EXPECT_EQ(Utf8ToUtf16("bad \x80 byte"), std::u16string());
    EXPECT_STREQ(Utf16ToUtf8(nullptr).CStr(), "");
}

TEST(NativePath, PublisherFolders)
{
    TTempFolder folder;
    // The data folder is derived from this variable, so the test writes below the temporary folder
    // and not in the user's home.
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
    EXPECT_STREQ(GetPublisherDataFolder(false, "game").CStr(), (folder / "Moonquill/game").c_str());
    SetConfig("publisher", "Other");
    // With true as first argument the last path part is "common" and the given name is not used.
    // The publisher setting replaces the default first part.
    EXPECT_STREQ(GetPublisherDataFolder(true, "game").CStr(), (folder / "Other/common").c_str());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Other/common"));
    ClearSettings();
    // The single dot vanishes and ".." removes b, leaving /a/c.
    EXPECT_STREQ(GetFullPath("/a/./b/../c").CStr(), "/a/c");
}

TEST(Settings, CheatModeFollowsCodeAndKey)
{
    SetConfig("computerid", "ABCDEFGHJKLMNPQR");
    TEncrypter encrypter;
    encrypter.SetKey("hQmRtLwzKbNa");
    // The matching code is the computer identifier encrypted under the same key text that is later
    // stored as encryptionkey. The two literals must stay equal.
    const TString code = encrypter.EncryptString("ABCDEFGHJKLMNPQR");
    ASSERT_FALSE(code.IsEmpty());

    SetConfig("cheatcode", code);
    // A code without a key decides nothing, so cheatmode is not even created. Setting the key
    // afterwards triggers the check, with no separate call.
    EXPECT_FALSE(HasConfig("cheatmode"));
    SetConfig("encryptionkey", "hQmRtLwzKbNa");
    EXPECT_STREQ(GetConfig("cheatmode").CStr(), "1");
    // Changing the code repeats the check, and a mismatch stores "0" over the earlier "1".
    SetConfig("cheatcode", "bm90IGEgY29kZQ==");
    EXPECT_STREQ(GetConfig("cheatmode").CStr(), "0");
    // A code that does not decipher never matches an unknown identifier.
    SetConfig("computerid", "");
    SetConfig("cheatcode", "%%%");
    EXPECT_STREQ(GetConfig("cheatmode").CStr(), "0");
    ClearSettings();
}
