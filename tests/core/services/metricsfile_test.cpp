// The metrics file: rows byte for byte, timers, the play time carried in
// "time.dat", and the system report.
#include "core/services/metricsfile.h"
#include "metricsfixture.h"

#include "core/platform/xmlnode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// The rows of a raw file, each without its CR LF; a last line without one
// is kept as it is.
std::vector<std::string> Lines(const std::string& raw)
{
    // Each turn moves start two bytes past the CR LF it found, so a blank line comes out as an
    // empty string. Empty input gives no lines.
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = raw.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(raw.substr(start, end - start));
    if (start < raw.size())
        lines.push_back(raw.substr(start));
    return lines;
}

const char kNoLibrary[] = "DirectX 9 lib not found or couldn't load";

// The values differ from element to element, so a column read from the wrong place shows up.
// MonitorMaxRes holds a comma to exercise the quoting, and the word SOUND marks the spot that
// Capture() fills.
const std::string kCapture = R"(<?xml version="1.0"?>
<DxDiag>
  <SystemInformation>
    <MachineName>BENCH</MachineName>
    <OperatingSystem>Linux</OperatingSystem>
    <Language>English</Language>
    <PageFile>1MB</PageFile>
    <Processor>Eight cores</Processor>
    <Memory>16GB</Memory>
    <DirectXVersion>none here</DirectXVersion>
  </SystemInformation>
  <DisplayDevices>
    <DisplayDevice>
      <CardName>Card</CardName><Manufacturer>Maker</Manufacturer><ChipType>Chip</ChipType>
      <DACType>Dac</DACType><DeviceKey>Key</DeviceKey><DisplayMemory>256MB</DisplayMemory>
      <CurrentMode>800 x 600</CurrentMode><MonitorMaxRes>1920,1080</MonitorMaxRes>
      <DriverVersion>1.0</DriverVersion><DriverDate>2010</DriverDate><DriverSize>10</DriverSize>
      <DDIVersion>9</DDIVersion><DeviceIdentifier>Id</DeviceIdentifier><VendorID>0x10DE</VendorID>
      <DeviceID>0x0001</DeviceID><RevisionID>0x00A1</RevisionID>
    </DisplayDevice>
    <DisplayDevice><CardName>Second card</CardName></DisplayDevice>
  </DisplayDevices>
  SOUND
</DxDiag>
)";

const std::string kSound = R"(<DirectSound><SoundDevices><SoundDevice>
      <Description>Speakers</Description><HardwareID>HW</HardwareID><DriverDate>2009</DriverDate>
      <DriverSize>5</DriverSize><DriverProvider>Provider</DriverProvider><PrimaryBuffers>1</PrimaryBuffers>
    </SoundDevice></SoundDevices></DirectSound>)";

// The 5 is the length of the marker word. Without sound the marker gives way to nothing, so the
// capture has no DirectSound element at all.
std::string Capture(bool withSound)
{
    std::string capture = kCapture;
    capture.replace(capture.find("SOUND"), 5, withSound ? kSound : "");
    return capture;
}

// A field goes out bare only when it starts with a digit and holds no comma; other fields, the
// empty one included, get quotes around them. Inner quotes are doubled either way, so 7" becomes
// 7"" without outer quotes, while -4 is quoted because its first byte is a minus sign.
TEST_F(MetricsTest, FieldsAreQuotedByTheirFirstByteAndTheirCommas)
{
    struct Case {
        const char* value;
        const char* field;
    };
    const Case cases[] = {
        {"", "\"\""},
        {"12", "12"},
        {"3,5", "\"3,5\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"7\"", "7\"\""},
        {"12 apples", "12 apples"},
        {"LastLevel", "\"LastLevel\""},
        {"-4", "\"-4\""},
    };
    {
        // The inner block ends the file's life before the bytes are checked, because the system
        // report is added only then.
        TMetricsFile file;
        file.SetDataFolder(User().c_str());
        // 125999 ms after the file was made the stamp reads 125: the fourth column counts whole
        // seconds, cut and not rounded.
        AdvanceManualTime(125999);
        for (const Case& c : cases)
            file.WriteRow("Field", {c.value});
        file.WriteRow("Empty", {});
    }
    const std::vector<std::string> lines = Lines(Raw());
    // Report rows follow the tested ones, hence at least and not exactly; the assertion also keeps
    // the indexing below inside the vector.
    ASSERT_GE(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i], std::string("Field,09.01.2010,08:05:03,125,") + cases[i].field) << cases[i].value;
    EXPECT_EQ(lines[std::size(cases)], "Empty,09.01.2010,08:05:03,125");
    EXPECT_EQ(Raw().substr(Raw().size() - 2), "\r\n");
}

TEST_F(MetricsTest, RowsReadBackWithACsvReader)
{
    {
        TMetricsFile file;
        file.SetDataFolder(User().c_str());
        file.WriteRow("SessionData", {"Level 4", "3,5", "", "say \"hi\"", "1200"});
    }
    const Rows rows = ReadRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (Row{"SessionData", "09.01.2010", "08:05:03", "0", "Level 4", "3,5", "", "say \"hi\"", "1200"}));
    // The system report comes last.
    EXPECT_EQ(rows[1], (Row{"DxInfo", "09.01.2010", "08:05:03", "0", kNoLibrary}));
    // No dxdiag.xml lies in the fresh folder, so both diagnostics rows carry only their name and
    // stamp.
    EXPECT_EQ(rows[2], (Row{"DxDiagNames", "09.01.2010", "08:05:03", "0"}));
    EXPECT_EQ(rows[3], (Row{"DxDiag", "09.01.2010", "08:05:03", "0"}));
}

TEST_F(MetricsTest, RowsNeedAPath)
{
    {
        TMetricsFile file;
        EXPECT_EQ(file.GetMetricsPath(), "");
        // Without a path the row is lost and not kept for later, as the row names at the end show.
        file.WriteRow("Dropped", {"1"});
        file.SetOutputFile("stats.txt");
        EXPECT_EQ(file.GetMetricsPath(), "/stats.txt");
        file.SetDataFolder(User().c_str());
        EXPECT_EQ(file.GetMetricsPath(), (User() + "/stats.txt").c_str());
        file.SetOutputFile("/other.txt");
        EXPECT_EQ(file.GetMetricsPath(), (User() + "/other.txt").c_str());
        file.WriteRow("Kept", {});
    }
    EXPECT_EQ(RowNames("other.txt"), (std::vector<std::string>{"Kept", "DxInfo", "DxDiagNames", "DxDiag"}));
    // metrics.txt is the default name; it was replaced before the first row was kept, so that file
    // never comes into being.
    EXPECT_FALSE(std::filesystem::exists(User() + "/metrics.txt"));
}

TEST_F(MetricsTest, TimersRunStopAndRestart)
{
    SetManualTime(0);
    TMetricsFile file;
    // A null key changes nothing and only lets time pass; reading is what the timer shows right
    // after the step.
    struct Step {
        unsigned now;
        const char* key;
        const char* value;
        int reading;
    };
    // "1" starts or resumes, "0" stops and keeps the sum: 1000 to 4000 gives 3000, the second "0"
    // adds nothing, and resuming at 10000 gives 5000 by 12000. A repeated "1" doesn't begin the
    // count anew. "restart" returns the reading to 0 and an "elapsed-time" key sets it; after
    // these two the timer stands still until the next "1", which is why 60000 holds from 20000 to
    // 25000.
    const Step steps[] = {
        // A timer started at application time 0 runs.
        {0, "Zero", "1", 0},
        {500, "Zero", "", 500},
        {1000, "LevelPlayTime", "1", 0},
        {4000, "LevelPlayTime", "0", 3000},
        {6000, "LevelPlayTime", "0", 3000},
        {10000, "LevelPlayTime", "1", 3000},
        {11000, "LevelPlayTime", "1", 4000},
        {12000, nullptr, nullptr, 5000},
        {20000, "LevelPlayTime", "restart", 0},
        {20000, "elapsed-time LevelPlayTime", "60000", 60000},
        {25000, nullptr, nullptr, 60000},
        {25000, "LevelPlayTime", "1", 60000},
        {26000, nullptr, nullptr, 61000},
        {26000, "LevelPlayTime", "restartnow", 0},
        {26000, "elapsed-time LevelPlayTime", "x", 0},
    };
    for (const Step& step : steps) {
        SetManualTime(step.now);
        if (step.key)
            file.UpdateTimer(step.key, step.value);
        // Steps without a key, and those with the elapsed-time prefix, read LevelPlayTime as well;
        // the null check has to come before strcmp.
        const char* timer = step.key && std::strcmp(step.key, "Zero") == 0 ? "Zero" : "LevelPlayTime";
        EXPECT_EQ(file.GetTimerMilliseconds(timer), step.reading) << step.now << " " << (step.key ? step.key : "");
    }
    EXPECT_EQ(file.GetTimerMilliseconds("Unknown"), 0);
    // With the prefix the answer is a number even for an unknown timer, right-aligned in twelve
    // characters: 11 blanks and a 0, or 7 blanks and 60000. Without the prefix the fallback comes
    // back, although the timer exists.
    EXPECT_EQ(file.GetTimerText("elapsed-time Unknown", "fallback"), "           0");
    file.UpdateTimer("elapsed-time LevelPlayTime", "60000");
    EXPECT_EQ(file.GetTimerText("elapsed-time LevelPlayTime", "fallback"), "       60000");
    EXPECT_EQ(file.GetTimerText("LevelPlayTime", "fallback"), "fallback");
}

TEST_F(MetricsTest, StateValuesKeepTheLastValue)
{
    TMetricsFile file;
    EXPECT_EQ(file.GetStateValue("LastLevel"), "");
    file.SetValue("LastLevel", "3");
    file.SetValue("LastLevel", "4");
    EXPECT_EQ(file.GetStateValue("LastLevel"), "4");
}

TEST_F(MetricsTest, PlayTimeIsCarriedFromRunToRun)
{
    {
        TMetricsFile first;
        first.SetDataFolder(User().c_str());
        // The folder has no time.dat yet, so nothing is carried and the file written below holds
        // just this run's 90000 ms.
        first.ReadTimeFile();
        AdvanceManualTime(90000);
        first.WriteTimeFile();
    }
    EXPECT_EQ(mFolder.Read("user/time.dat").size(), 4u);
    EXPECT_EQ(TimeFile(), 90000u);

    // A clock value unrelated to the first run shows that session time counts from the second
    // file's creation.
    SetManualTime(500000);
    TMetricsFile second;
    second.SetDataFolder(User().c_str());
    second.ReadTimeFile();
    EXPECT_EQ(second.GetCarriedTime(), 90000u);
    AdvanceManualTime(30500);
    EXPECT_EQ(second.GetSessionTime(), 30500u);
    EXPECT_EQ(second.GetTotalTime(), 120500u);
    // The stamp counts the total: 90000 + 30500 = 120500 ms, hence 120 and not the session's 30.
    EXPECT_EQ(second.FormatTimeStamp(), "09.01.2010,08:05:03,120");
    second.WriteTimeFile();
    EXPECT_EQ(TimeFile(), 120500u);

    // A damaged timer file leaves the carried time as it was.
    mFolder.Write("user/time.dat", std::string("\x01\x02\x03", 3));
    second.ReadTimeFile();
    EXPECT_EQ(second.GetCarriedTime(), 90000u);
}

TEST_F(MetricsTest, TheTimeFileHoldsFourLittleEndianBytes)
{
    struct Case {
        std::string bytes;
        bool read;
        uint32_t total;
    };
    const Case cases[] = {
        {std::string("\x78\x56\x34\x12", 4), true, 0x12345678u},
        {std::string("\xff\xff\xff\xff\x01", 5), true, 0xffffffffu},
        {std::string("\x01\x02\x03", 3), false, 7u},
        {std::string(), false, 7u},
    };
    for (const Case& c : cases) {
        // Preset to 7 so that a failed decode can be seen to leave the caller's value alone. Fewer
        // than four bytes fail; a fifth byte is ignored.
        uint32_t total = 7;
        EXPECT_EQ(DecodeTimeFile(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), total), c.read);
        EXPECT_EQ(total, c.total);
    }
}

TEST_F(MetricsTest, TheReportNamesTheAdapterCapabilities)
{
    struct Case {
        TCapsQuery answer;
        Row info;
    };
    TAdapterCaps caps;
    // Sizes and counts print in decimal, the shader versions and the two Caps masks in hexadecimal
    // without a prefix: 0x3030000 gives 3030000.
    caps.mMaxTextureWidth = 4096;
    caps.mMaxTextureHeight = 2048;
    caps.mPixelShaderVersion = 0xffff0300;
    caps.mVertexShaderVersion = 0xfffe0300;
    caps.mMaxSimultaneousTextures = 8;
    caps.mMaxPrimitiveCount = 1048575;
    caps.mStretchRectFilterCaps = 0x3030000;
    caps.mTextureAddressCaps = 0x3f;
    // The empty row of kNoDevice stands for no DxInfo row at all, so that report shrinks to two
    // rows.
    const Case cases[] = {
        {TCapsQuery::kNoLibrary, {"DxInfo", "09.01.2010", "08:05:03", "0", kNoLibrary}},
        {TCapsQuery::kNoDevice, {}},
        {TCapsQuery::kAnswered,
         {"DxInfo", "09.01.2010", "08:05:03", "0", "Max Texture Size 4096x2048", "Pixel/Vertex ffff0300/fffe0300",
          "MaxSimultaneousTextures 8", "MaxPrimitiveCount 1048575", "StretchRectFilterCaps 3030000",
          "TextureAddressCaps  3f"}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(User() + "/metrics.txt");
        mDiagnostics.mAnswer = c.answer;
        mDiagnostics.mCaps = caps;
        {
            TMetricsFile file;
            file.SetDataFolder(User().c_str());
        }
        const Rows rows = ReadRows();
        if (c.info.empty()) {
            EXPECT_EQ(RowNames(), (std::vector<std::string>{"DxDiagNames", "DxDiag"}));
            continue;
        }
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], c.info);
    }
}

TEST_F(MetricsTest, TheReportReadsTheDiagnosticsCapture)
{
    // No capture yet: the tool is asked for one in the data folder.
    {
        TMetricsFile file;
        file.SetDataFolder(User().c_str());
    }
    // The double writes no file, so this run leaves only the request; the cases below supply
    // dxdiag.xml themselves.
    EXPECT_EQ(mDiagnostics.mCaptures, (std::vector<std::string>{User() + "|dxdiag.xml"}));

    struct Case {
        const char* name;
        std::string capture;
        size_t names;
        std::vector<std::string> lastValues;
    };
    // The 30 names are 7 system elements, Processor a second time, 16 display and 6 sound
    // elements. Without sound the six names are missing but their values still appear as "none",
    // so the value row stays at 4 + 30 = 34 columns.
    const Case cases[] = {
        {"full", Capture(true), 30, {"Speakers", "HW", "2009", "5", "Provider", "1"}},
        {"without sound", Capture(false), 24, {"none", "none", "none", "none", "none", "none"}},
        {"without elements", "just text", 0, {}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(User() + "/metrics.txt");
        mFolder.Write("user/dxdiag.xml", c.capture);
        // Clearing the index and then setting the folders repeats SetUp's order, now that
        // dxdiag.xml has been added.
        ClearFileIndex();
        SetDataFolders(User().c_str(), (mFolder / "common").c_str(), (mFolder / "desktop").c_str());
        // Emptied so that the check below speaks for this case alone: with a capture present, none
        // is requested.
        mDiagnostics.mCaptures.clear();
        {
            TMetricsFile file;
            file.SetDataFolder(User().c_str());
        }
        EXPECT_TRUE(mDiagnostics.mCaptures.empty()) << c.name;
        const Rows rows = ReadRows();
        ASSERT_EQ(rows.size(), 3u) << c.name;
        const Row& names = rows[1];
        const Row& values = rows[2];
        EXPECT_EQ(names[0], "DxDiagNames");
        EXPECT_EQ(names.size(), 4 + c.names) << c.name;
        EXPECT_EQ(values.size(), c.lastValues.empty() ? 4u : 34u) << c.name;
        if (c.lastValues.empty())
            continue;
        EXPECT_EQ(names[4], "MachineName");
        EXPECT_EQ(names[8], "Processor");
        // Processor takes columns 8 and 11, so the display device starts at 12 and its eighth
        // element, MonitorMaxRes, is at 19.
        EXPECT_EQ(names[11], "Processor");
        EXPECT_EQ(values[4], "BENCH");
        EXPECT_EQ(values[11], "Eight cores");
        // Only the first display device counts.
        EXPECT_EQ(values[12], "Card");
        EXPECT_EQ(values[19], "1920,1080");
        EXPECT_EQ(std::vector<std::string>(values.end() - 6, values.end()), c.lastValues) << c.name;
    }
}

} // namespace
