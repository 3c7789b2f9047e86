/*
 * Writes through the real log into a temporary folder and reads the file back as bytes. The log
 * folder is global state, so the fixture gives each test a folder of its own and switches the log
 * off again afterwards. The wrap tests build on lines of one fixed length: Message() makes them,
 * IsWholeLine() recognises them, and places in the file then follow from the wrap limit, the wrap
 * offset and the length of the banner.
 */
#include "core/platform/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Every line is exactly 100 bytes: 24 characters of time, ": ", the 73
// characters of the message and the line feed, so the wrap points are exact.
constexpr unsigned kLineLength = 100;

// The head takes ten characters as long as the writer has one digit and the sequence at most five,
// as in "w1 n00042 ", and 63 times 'b' fills it up to 73. IsWholeLine() and the duplicate check
// read fixed positions, so a longer head would break both.
std::string Message(int writer, int sequence)
{
    char head[32];
    std::snprintf(head, sizeof(head), "w%d n%05d ", writer, sequence);
    std::string message = head;
    message.append(73 - message.size(), static_cast<char>('a' + writer));
    return message;
}

// A whole line as Message() makes it, behind a ctime-style time.
bool IsWholeLine(const std::string& line)
{
    // The line comes without its line feed, hence the + 1. The length is tested first because the
    // indexes after it need all 99 characters. A ctime-style time has its colons at 13 and 16.
    if (line.size() + 1 != kLineLength || line[13] != ':' || line[16] != ':' || line.compare(24, 2, ": ") != 0)
        return false;
    const int writer = line[27] - '0';
    if (line[26] != 'w' || writer < 0 || writer > 9 || line.compare(28, 2, " n") != 0 || line[35] != ' ')
        return false;
    // The filler must be the writer's own letter to the end; another letter would mean that the
    // bytes of two writers were mixed.
    for (size_t i = 36; i < line.size(); ++i) {
        if (line[i] != static_cast<char>('a' + writer))
            return false;
    }
    return true;
}

// Binary mode keeps the bytes as they are, so sizes and offsets can be compared exactly. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const TString& path)
{
    std::ifstream in(path.CStr(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name together keep tests that run at the same time in separate
        // processes out of each other's folder.
        mFolder = fs::temp_directory_path() /
                  ("mqlog-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Only clears leftovers. The folder is not created here, since one test checks that it
        // stays absent.
        fs::remove_all(mFolder);
    }
    void TearDown() override
    {
        // The log is switched off before its folder goes, so no later message is aimed at a
        // deleted folder.
        SetLogFolder(nullptr);
        fs::remove_all(mFolder);
    }
    fs::path mFolder;
};

} // namespace

TEST_F(LogTest, NoFolderWritesNothing)
{
    SetLogFolder(nullptr);
    EXPECT_TRUE(GetLogPath().IsEmpty());
    WriteLog("lost %d", 1);
    EXPECT_FALSE(fs::exists(mFolder));
}

TEST_F(LogTest, LineFormatAndRestartDeletesOldLog)
{
    SetLogFolder(mFolder.c_str());
    EXPECT_STREQ(GetLogPath().CStr(), (mFolder / "logfile.txt").c_str());
    WriteLog("ERROR: %s %d", "first", 1);
    // The position is put in front of the message as "file.cpp(12): ", while a plain report is
    // logged as it stands.
    gFailureReporter->ReportAt("bad thing", 12, "file.cpp");
    gFailureReporter->Report("plain");
    const std::string text = ReadAll(GetLogPath());
    std::vector<std::string> messages;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = text.substr(start, end - start);
        ASSERT_GT(line.size(), 26u);
        EXPECT_EQ(line.substr(24, 2), ": ");
        messages.push_back(line.substr(26));
    }
    // After the loop start is just past the last line feed, so equality means the file ends with a
    // complete line.
    EXPECT_EQ(start, text.size());
    EXPECT_EQ(messages, (std::vector<std::string>{"ERROR: first 1", "file.cpp(12): bad thing", "plain"}));

    // Setting the same folder again deletes the old log at once, before anything new is written.
    SetLogFolder(mFolder.c_str());
    EXPECT_FALSE(fs::exists(mFolder / "logfile.txt"));
    WriteLog("again");
    // 24 bytes of time, 2 of separator, 5 for "again" and 1 line feed: only the new line is in the
    // file.
    EXPECT_EQ(ReadAll(GetLogPath()).size(), 24u + 2u + 5u + 1u);
}

TEST_F(LogTest, MemoryCeilingLeavesThePathAlone)
{
    SetLogFolder(mFolder.c_str());
    // A string of this form sets the memory ceiling instead of naming a folder, so the path set
    // before must still hold.
    SetLogFolder("__MEMORYMAX__=5000");
    EXPECT_EQ(GetMemoryCeiling(), 5000);
    EXPECT_STREQ(GetLogPath().CStr(), (mFolder / "logfile.txt").c_str());
    EXPECT_EQ(GetMemoryInUse(), 0);
    EXPECT_EQ(GetMemoryPeak(), 0);
}

TEST_F(LogTest, LongMessageIsWrittenWhole)
{
    SetLogFolder(mFolder.c_str());
    const std::string big(6000, 'm');
    WriteLog("%s", big.c_str());
    EXPECT_EQ(ReadAll(GetLogPath()).size(), 24u + 2u + 6000u + 1u);
}

TEST_F(LogTest, WrapsBehindTheBanner)
{
    SetLogFolder(mFolder.c_str());
    // 1024 lines end exactly at the limit; the next line still goes behind it.
    for (int i = 0; i < 1025; ++i)
        WriteLog("%s", Message(0, i).c_str());
    std::string text = ReadAll(GetLogPath());
    ASSERT_EQ(text.size(), kLogWrapLimit + kLineLength);
    EXPECT_EQ(text.substr(kLogWrapLimit + 26, 73), Message(0, 1024));

    // The file is now past the limit, so this line goes behind the banner at the wrap offset. It
    // overwrites old bytes and nothing is cut off, which is why the size stays the same.
    WriteLog("%s", Message(0, 1025).c_str());
    text = ReadAll(GetLogPath());
    const std::string banner = kLogWrapBanner;
    EXPECT_EQ(text.size(), kLogWrapLimit + kLineLength);
    EXPECT_EQ(text.substr(kLogWrapOffset, banner.size()), banner);
    // Skipping 26 bytes passes over the time and the separator and leaves the message.
    EXPECT_EQ(text.substr(kLogWrapOffset + banner.size() + 26, 73), Message(0, 1025));
    EXPECT_EQ(text[kLogWrapOffset + banner.size() + kLineLength - 1], '\n');
}

TEST_F(LogTest, ConcurrentWritersNeverTearALine)
{
    SetLogFolder(mFolder.c_str());
    constexpr int kWriters = 4;
    constexpr int kLinesEach = 700;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        // The writer number is captured by value because the loop goes on changing its own
        // variable while the threads run.
        writers.emplace_back([w] {
            for (int i = 0; i < kLinesEach; ++i)
                WriteLog("%s", Message(w, i).c_str());
        });
    }
    for (std::thread& t : writers)
        t.join();

    // 2800 lines wrap several times. Before the banner stand whole lines of
    // the first pass; behind it whole lines of the latest passes, and at the
    // very end possibly the tail of a first-pass line the later passes did
    // not reach.
    const std::string text = ReadAll(GetLogPath());
    const std::string banner = kLogWrapBanner;
    ASSERT_EQ(text.substr(kLogWrapOffset, banner.size()), banner);
    // Holds the nine characters that identify a line, such as "w2 n00013", to catch a line that
    // stands in the file twice.
    std::set<std::string> seen;
    auto checkLines = [&](const std::string& part, bool tailMayBeCut) {
        size_t start = 0;
        for (size_t end; (end = part.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = part.substr(start, end - start);
            const bool last = end + 1 == part.size();
            // A leftover tail is accepted only as the last line, shorter than a full one and made
            // of a single repeated letter, which is what the end of the filler looks like.
            if (last && tailMayBeCut && line.size() + 1 < kLineLength &&
                line.find_first_not_of(line.back()) == std::string::npos)
                continue;
            // ASSERT leaves only the lambda here, so the checks after the call still run.
            ASSERT_TRUE(IsWholeLine(line)) << "torn line: " << line;
            EXPECT_TRUE(seen.insert(line.substr(26, 9)).second) << "line written twice: " << line;
        }
        EXPECT_EQ(start, part.size()) << "unterminated line";
    };
    checkLines(text.substr(0, kLogWrapOffset), false);
    checkLines(text.substr(kLogWrapOffset + banner.size()), true);
    // The limit has room for 1024 lines of 100 bytes, so a wrapped file must still show well over
    // 800 different ones.
    EXPECT_GT(seen.size(), 800u);
    // A line may begin exactly at the limit, so the file can exceed it by one line but no more.
    EXPECT_LE(text.size(), kLogWrapLimit + kLineLength);
}

TEST_F(LogTest, ARepeatedMessageIsWrittenAsALineEachTime)
{
    SetLogFolder(mFolder.c_str());
    for (int i = 0; i < 3; ++i)
        WriteLog("every frame");
    WriteLog("once");
    WriteLog("every frame");
    const std::string text = ReadAll(GetLogPath());
    std::vector<std::string> messages;
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        messages.push_back(text.substr(start + 26, end - start - 26));
    EXPECT_EQ(messages,
              (std::vector<std::string>{"every frame", "every frame", "every frame", "once", "every frame"}));
}

// The log may name the player's files and what they typed: whatever the
// process's file mask, fresh or shared by a second copy, only its owner
// reads it.
TEST_F(LogTest, TheLogIsReadableByItsOwnerOnly)
{
    // With an empty mask the system removes no permission bits, so the mode found below is the one
    // the log itself asked for.
    const mode_t mask = umask(0);
    for (const bool append : {false, true}) {
        SCOPED_TRACE(append ? "shared" : "fresh");
        // Removing the folder makes both rounds create the file anew; otherwise the second would
        // see the mode set by the first.
        fs::remove_all(mFolder);
        SetLogFolder(mFolder.c_str(), append);
        WriteLog("a line");
        struct stat info {};
        ASSERT_EQ(stat(GetLogPath().CStr(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    // The mask belongs to the whole process and would otherwise affect later tests.
    umask(mask);
}
