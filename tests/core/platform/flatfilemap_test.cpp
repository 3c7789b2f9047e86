/*
 * Builds archives byte by byte and checks what mounting them adds to the file index and how their
 * members read back. An archive is the mark "MQPK", a 32-bit count, one record per member (length
 * byte, name, offset, size) and then the data. ArchiveOf produces sound archives, ArchiveHead also
 * ones whose table lies. Tests mount a file directly or let ScanAssetFolder find it, then read
 * through FileOpen as the game would. The index is shared by the whole process, so the fixture
 * clears it.
 */
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/flatfilemap.h"
#include "core/platform/memoryfile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// One member record of a hand-made archive.
struct TRecord {
    std::string mName;
    // Signed, like the size, so that tests can write negative values into a table.
    int32_t mOffset;
    int32_t mSize;
};

// Writes the lowest byte first, so 258 becomes 02 01 00 00. The unsigned copy makes the shifts
// well defined for negative values; -1 becomes four FF bytes.
std::string Int32(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    return {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
            static_cast<char>((bits >> 16) & 0xFF), static_cast<char>((bits >> 24) & 0xFF)};
}

std::string RecordBytes(const TRecord& record)
{
    // The length is a single byte, so a name can have at most 255 characters. A record takes 1 +
    // name + 8 bytes, the sum ArchiveOf relies on.
    return std::string(1, static_cast<char>(record.mName.size())) + record.mName + Int32(record.mOffset) +
           Int32(record.mSize);
}

// The header and records of an archive; the caller appends the data.
std::string ArchiveHead(const std::vector<TRecord>& records, int32_t count = -1)
{
    // A negative count means "as many as there are records"; any other value is written as given,
    // even if it is untrue.
    std::string bytes = "MQPK" + Int32(count >= 0 ? count : static_cast<int32_t>(records.size()));
    for (const TRecord& record : records)
        bytes += RecordBytes(record);
    return bytes;
}

// An archive of named texts, laid out by offset after the records.
std::string ArchiveOf(const std::vector<std::pair<std::string, std::string>>& members)
{
    std::vector<TRecord> records;
    // Starts with the 8 bytes of mark and count, then adds each record. For the single member
    // "ten.txt" the data begins at 8 + 1 + 7 + 8 = 24.
    size_t offset = 8;
    for (const auto& member : members)
        offset += 1 + member.first.size() + 8;
    std::string data;
    for (const auto& member : members) {
        // The record is made before the text is appended, so data.size() is still the start of
        // this member.
        records.push_back({member.first, static_cast<int32_t>(offset + data.size()),
                           static_cast<int32_t>(member.second.size())});
        data += member.second;
    }
    return ArchiveHead(records) + data;
}

class ArchiveTest : public ::testing::Test {
protected:
    ArchiveTest() : mCurrent(mRoot.Path()) {}
    ~ArchiveTest() override { ClearFileIndex(); }

    std::string ReadWhole(const std::string& name, int mode = kFileReadBinary)
    {
        std::unique_ptr<TFile> file(FileOpen(name.c_str(), mode));
        if (!file)
            return "<unopened>";
        std::string bytes(static_cast<size_t>(file->Length()), '\0');
        // Trimmed to the count actually read, which in text mode can be less than Length.
        bytes.resize(static_cast<size_t>(file->Read(bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }

    // The "::" prefix makes it a native path, so the archive itself needs no entry in the index.
    void Mount(const std::string& relative) { MountArchive(("::" + (mRoot / relative)).c_str()); }

    TTempFolder mRoot;
    TCurrentFolder mCurrent;
};

} // namespace

TEST_F(ArchiveTest, PackedFoldersReadBackByteForByte)
{
    // A binary member over 1 MiB, one with every byte value, a text member
    // with CR LF pairs and one in a sub-folder with a mixed-case name.
    std::string big(1536 * 1024 + 7, '\0');
    // A fixed start value makes the content the same on each run. The first step gives 2745024,
    // whose bits from 16 up are 41, the first byte.
    uint32_t state = 1;
    for (char& c : big) {
        state = state * 214013u + 2531011u;
        c = static_cast<char>(state >> 16);
    }
    std::string every;
    for (int i = 0; i < 256; ++i)
        every.push_back(static_cast<char>(i));
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"big.bin", big}, {"bytes.dat", every}, {"lines.txt", "one\r\ntwo\r\n"}, {"UI/Panel.XML", "<panel/>"}};
    for (const auto& [name, bytes] : sources)
        mRoot.Write("source/" + name, bytes);

    // Two separate programs write the format, and archives from both must read back alike.
    const std::string writers[] = {std::string(MQ_MQPACK), std::string(MQ_PYTHON) + " " + MQ_ARCHIVE_WRITER};
    for (const std::string& writer : writers) {
        SCOPED_TRACE(writer);
        // Index and folder are emptied for each writer; otherwise members left from the first
        // could hide a failure of the second.
        ClearFileIndex();
        std::filesystem::remove_all(mRoot / "assets");
        std::filesystem::create_directories(mRoot / "assets");
        // The single quotes keep the shell from splitting the paths at spaces.
        const std::string command = writer + " '" + (mRoot / "source") + "' '" + (mRoot / "assets/pack.mqp") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        ScanAssetFolder("assets", TString());
        for (const auto& [name, bytes] : sources) {
            // A location starting with "@" lies inside an archive. The loose originals are in
            // "source", which is never scanned.
            EXPECT_EQ(ResolvePath(name.c_str(), true).CharAt(0), '@') << name;
            // Compared as a plain truth value, so that a mismatch does not print a megabyte and a
            // half of bytes.
            EXPECT_TRUE(ReadWhole(name) == bytes) << name;
        }
        EXPECT_EQ(ReadWhole("ui/panel.xml"), "<panel/>");
        EXPECT_EQ(ReadWhole("assets/UI\\panel.xml"), "<panel/>");
        EXPECT_EQ(ReadWhole("lines.txt", kFileReadText), "one\ntwo\n");
    }
}

TEST_F(ArchiveTest, MemberPositionsAndEnd)
{
    std::string hundred;
    // The digit at position i is i modulo 10, so the text read shows where the read began:
    // position 95 gives "56789".
    for (int i = 0; i < 100; ++i)
        hundred.push_back(static_cast<char>('0' + i % 10));
    mRoot.Write("a.mqp", ArchiveOf({{"hundred.bin", hundred}, {"crlf.txt", "a\r\nb"}}));
    Mount("a.mqp");

    std::unique_ptr<TFile> file(FileOpen("hundred.bin", kFileReadBinary));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Length(), 100);
    char bytes[16];
    file->Seek(95, kSeekStart);
    EXPECT_EQ(file->Read(bytes, 10), 5);
    EXPECT_EQ(std::string(bytes, 5), "56789");
    EXPECT_TRUE(file->Eof());
    file->Seek(0, kSeekStart);
    EXPECT_FALSE(file->Eof());

    // Past the end the position stays at the end and the end flag keeps
    // its value; a negative position stops at the start.
    file->Seek(50, kSeekEnd);
    EXPECT_EQ(file->Tell(), 100);
    EXPECT_FALSE(file->Eof());
    EXPECT_EQ(file->Read(bytes, 1), 0);
    EXPECT_TRUE(file->Eof());
    file->Unget();
    EXPECT_FALSE(file->Eof());
    EXPECT_EQ(FileGetc(file.get()), '9');
    // From position 99 or 100 this would land far below zero; the position stops at 0 and reading
    // goes on from there.
    file->Seek(-500, kSeekCurrent);
    EXPECT_EQ(file->Tell(), 0);
    EXPECT_EQ(file->Read(bytes, 3), 3);
    EXPECT_EQ(std::string(bytes, 3), "012");

    EXPECT_EQ(ReadWhole("crlf.txt", kFileReadText), "a\nb");
    EXPECT_EQ(ReadWhole("crlf.txt"), "a\r\nb");

    // Write opens succeed; writes store nothing.
    std::unique_ptr<TFile> written(FileOpen("hundred.bin", kFileWriteBinary));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Write("xyz", 3), 0);
    // Opening for writing must not empty the member either.
    EXPECT_EQ(ReadWhole("hundred.bin"), hundred);
}

// Text mode is the same on every back end: the return of each CR LF pair
// goes, a lone return (even one that ends the file or the read) stays.
TEST_F(ArchiveTest, TextModeDropsOnlyTheReturnOfEachPairOnEveryBackEnd)
{
    // In CR CR LF only the second CR belongs to a pair, so the first one stays. The last CR has
    // nothing behind it and stays too.
    const std::string bytes = "a\r\nb\rc\r\r\nd\r";
    const std::string text = "a\nb\rc\r\nd\r";
    mRoot.Write("lines.txt", bytes);
    mRoot.Write("t.mqp", ArchiveOf({{"member.txt", bytes}}));
    Mount("t.mqp");
    // The index keeps the address of the block, not its bytes, so the string must live until the
    // name is withdrawn at the end of the test.
    RegisterMemoryFile("block.txt", bytes.data(), static_cast<unsigned>(bytes.size()));
    for (const std::string& name : {"::" + (mRoot / "lines.txt"), std::string("member.txt"), std::string("block.txt")}) {
        EXPECT_EQ(ReadWhole(name, kFileReadText), text) << name;
        // Read a byte at a time, a pair still folds across the reads.
        std::unique_ptr<TFile> file(FileOpen(name.c_str(), kFileReadText));
        ASSERT_NE(file, nullptr) << name;
        std::string single;
        // A read of one byte that meets a CR has to look at the following byte before it can
        // decide whether to deliver or drop it.
        for (char c; file->Read(&c, 1) == 1;)
            single.push_back(c);
        EXPECT_EQ(single, text) << name;
    }
    RegisterMemoryFile("block.txt", nullptr, 0);
}

TEST_F(ArchiveTest, FilesThatAreNotArchivesAddNothing)
{
    // A sound archive without its first four bytes. Put behind a wrong mark, count and records
    // stay valid, so the mark alone is the reason to refuse it.
    const std::string member = ArchiveOf({{"inside.txt", "in"}}).substr(4);
    // Empty, shorter than the mark, right letters in the wrong case, and another mark altogether.
    for (const std::string& bytes : {std::string(), std::string("MQP"), "mqpk" + member, "XXXX" + member}) {
        mRoot.Write("bad.mqp", bytes);
        Mount("bad.mqp");
        EXPECT_FALSE(FileExists("inside.txt")) << bytes.size();
    }
    Mount("missing.mqp");
    EXPECT_FALSE(FileExists("inside.txt"));
}

TEST_F(ArchiveTest, LaterArchivesAndLooseFilesWin)
{
    // Archive b is written first on purpose: its version of same.txt must win because b sorts
    // after a, not because of the order of creation.
    mRoot.Write("assets/b.mqp", ArchiveOf({{"same.txt", "from b"}, {"loose.txt", "from b"}}));
    mRoot.Write("assets/a.mqp", ArchiveOf({{"same.txt", "from a"}, {"only-a.txt", "a only"}}));
    mRoot.Write("assets/notes.txt", "not an archive");
    mRoot.Write("assets/loose.txt", "loose");
    ScanAssetFolder("assets", TString());
    EXPECT_EQ(ReadWhole("same.txt"), "from b");
    EXPECT_EQ(ReadWhole("only-a.txt"), "a only");
    EXPECT_EQ(ReadWhole("loose.txt"), "loose");
}

TEST_F(ArchiveTest, ArchivesOpenFromTheFolderTheyAreFoundIn)
{
    // Member names stand as they are in the archive. The folder it lies in is not put in front, so
    // this does not become levels/levels/bonus.xml, and the user pack's member gets no "user:".
    mRoot.Write("assets/levels/extra.mqp", ArchiveOf({{"levels/bonus.xml", "<bonus/>"}}));
    mRoot.Write("user/saved.mqp", ArchiveOf({{"from-user.txt", "user pack"}}));
    ScanAssetFolder("assets", TString());
    ScanAssetFolder((mRoot / "user").c_str(), "user:");
    EXPECT_EQ(ReadWhole("levels/bonus.xml"), "<bonus/>");
    EXPECT_EQ(ReadWhole("from-user.txt"), "user pack");
}

TEST_F(ArchiveTest, RemountingKeepsTheNumberAndOpenMembersReadable)
{
    mRoot.Write("r.mqp", ArchiveOf({{"member.txt", "first version"}}));
    Mount("r.mqp");
    const std::string location = ResolvePath("member.txt", true).CStr();
    // The part of the location before the colon names the archive, and the same path must keep it
    // when mounted again.
    const std::string number = location.substr(0, location.find(':'));
    std::unique_ptr<TFile> open(FileOpen("member.txt", kFileReadBinary));
    ASSERT_NE(open, nullptr);

    // The archive is replaced on disk and mounted again while a member of
    // the old one is still open.
    mRoot.Write("r.new", ArchiveOf({{"member.txt", "second, longer version"}}));
    // Renaming puts a new file under the old name but leaves the old content to whoever has it
    // open. Writing into r.mqp directly would change the bytes under the open member.
    std::filesystem::rename(mRoot / "r.new", mRoot / "r.mqp");
    Mount("r.mqp");
    const std::string again = ResolvePath("member.txt", true).CStr();
    EXPECT_EQ(again.substr(0, again.find(':')), number);
    EXPECT_EQ(ReadWhole("member.txt"), "second, longer version");

    char bytes[32];
    const int read = open->Read(bytes, sizeof(bytes));
    EXPECT_EQ(std::string(bytes, static_cast<size_t>(read)), "first version");
}

TEST_F(ArchiveTest, DamagedTablesMountTheValidMembers)
{
    // Offsets count from the start of the file; the data follows the table.
    const std::vector<TRecord> records = {
        {"good.txt", 0, 4},        {"negative-offset.txt", -4, 4}, {"negative-size.txt", 0, -1},
        {"too-long.txt", 0, 5000}, {"past-end.txt", 100000, 1},    {"user:prefs.dat", 0, 4},
        {"common:x.txt", 0, 4},    {"::etc/passwd", 0, 4},         {"../up.txt", 0, 4},
        {"a/../../up2.txt", 0, 4}, {"/absolute.txt", 0, 4},        {"also-good.txt", 0, 2},
    };
    // The count claims three records more than there are; the first of
    // them is cut short and the data lies inside it.
    const auto dataAt = static_cast<int32_t>(ArchiveHead(records).size());
    std::vector<TRecord> placed = records;
    for (TRecord& record : placed) {
        // Zero marks the records that should point at the data; the negative and the oversized
        // offsets stay as they are.
        if (record.mOffset == 0)
            record.mOffset = dataAt;
    }
    const std::string head = ArchiveHead(placed, static_cast<int32_t>(placed.size()) + 3);
    // Where the next record should begin, the reader finds "G", which as a length byte asks for 71
    // characters when only 6 bytes follow. The mount must stop there and keep the members it
    // already has.
    mRoot.Write("damaged.mqp", head + "GOOD" + std::string(1, '\x05') + "tr");
    Mount("damaged.mqp");

    EXPECT_EQ(ReadWhole("good.txt"), "GOOD");
    // Two members may share the same bytes: this one covers the first 2 of the 4 in good.txt.
    EXPECT_EQ(ReadWhole("also-good.txt"), "GO");
    for (const char* refused : {"negative-offset.txt", "negative-size.txt", "too-long.txt", "past-end.txt",
                                "up.txt", "up2.txt", "absolute.txt"})
        EXPECT_FALSE(FileExists(refused)) << refused;
    TString name;
    int entries = 0;
    while (FileEnumerate("", name, true))
        ++entries;
    // Counting the whole index also catches the names not looked up above, such as those starting
    // with "user:", "common:" or "::".
    EXPECT_EQ(entries, 2);
}

TEST_F(ArchiveTest, LocationsOutsideTheArchivesFailToOpen)
{
    mRoot.Write("l.mqp", ArchiveOf({{"ten.txt", "0123456789"}}));
    Mount("l.mqp");
    const std::string location = ResolvePath("ten.txt", true).CStr();
    const std::string archive = location.substr(0, location.find(':'));
    // A location reads as "@number:offset,size". The rows give a size beyond the file, negative
    // values, missing parts and archive numbers that were never handed out.
    for (const std::string& bad : {archive + ":0,999999", archive + ":-1,4", archive + ":4,-4", archive,
                                   archive + ":4", std::string("@99999:0,1"), std::string("@-1:0,1")}) {
        // Set by hand, so the location gets past the checks made when mounting and must be checked
        // again on opening.
        SetFileLocation("probe", bad.c_str());
        EXPECT_EQ(ReadWhole("probe"), "<unopened>") << bad;
    }
}

TEST(MemoryFile, LocationHoldsTheWholeAddress)
{
    // Heap blocks on a 64-bit system sit above 4 GiB; the location must
    // still lead back to them.
    auto block = std::make_unique<char[]>(5);
    std::memcpy(block.get(), "heap!", 5);
    RegisterMemoryFile("heap.bin", block.get(), 5);
    // A memory location is "&", the address in decimal, a comma and the size.
    const std::string expected =
        "&" + std::to_string(reinterpret_cast<uintptr_t>(block.get())) + ",5";
    EXPECT_EQ(std::string(ResolvePath("heap.bin", true).CStr()), expected);
    std::unique_ptr<TFile> file(FileOpen("heap.bin", kFileReadBinary));
    ASSERT_NE(file, nullptr);
    char bytes[8];
    EXPECT_EQ(file->Read(bytes, 8), 5);
    EXPECT_EQ(std::string(bytes, 5), "heap!");
    // Withdrawn while the block still exists, since the index would otherwise hold an address that
    // is no longer valid.
    RegisterMemoryFile("heap.bin", nullptr, 0);
    EXPECT_TRUE(ResolvePath("heap.bin", true).IsEmpty());
    ClearFileIndex();
}
