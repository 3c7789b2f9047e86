/*
 * Checks how virtual names become files: assets found without regard to case, data folders behind
 * "user:", "common:" and "desktop:", native paths behind "::", and blocks of memory. The fixture
 * lays out a small tree and names the data folders; BuildAssetIndex then fills the process-wide
 * index from it, and tests that need no assets leave that call out. ResolvePath, FileOpen,
 * FileExists and FileEnumerate all work on that index, so it is cleared after each test. The
 * DiskFile tests use TFile without the fixture, through native names or unopened.
 */
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/memoryfile.h"
#include "core/platform/settings.h"
#include "core/script/auxlib.h"
#include "core/script/lualib.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class FileSystemTest : public ::testing::Test {
protected:
    FileSystemTest() : mCurrent(mRoot.Path())
    {
        // "assets/UI" and "assets/ui" are two folders on a case-sensitive disk, yet their files
        // share one virtual folder in the index.
        mRoot.Write("assets/UI/X.png", "image");
        mRoot.Write("assets/ui/sub/deep.txt", "deep");
        mRoot.Write("assets/top.xml", "<a/>");
        mRoot.Write("assets/.svn/entries", "svn");
        mRoot.Write("user/a.xml", "user a");
        mRoot.Write("user/sub/b.xml", "user b");
        mRoot.Write("common/c.xml", "common c");
        // The desktop folder is named but never created; it only serves the escape checks.
        SetDataFolders((mRoot / "user").c_str(), (mRoot / "common").c_str(), (mRoot / "desktop").c_str());
    }
    ~FileSystemTest() override
    {
        ClearFileIndex();
        ClearSettings();
    }

    // Length sizes the buffer and the count from Read trims it, because text mode can deliver
    // fewer bytes than the file holds. A failed open gives "<unopened>", which cannot be confused
    // with an empty file.
    std::string ReadWhole(const char* name, int mode = kFileReadBinary)
    {
        std::unique_ptr<TFile> file(FileOpen(name, mode));
        if (!file)
            return "<unopened>";
        std::string bytes(static_cast<size_t>(file->Length()), '\0');
        bytes.resize(static_cast<size_t>(file->Read(bytes.data(), static_cast<int>(bytes.size()))));
        return bytes;
    }

    std::vector<std::string> Enumerate(const char* prefix, bool recursive)
    {
        std::vector<std::string> names;
        TString name;
        // The same name variable goes back in on each call, starting out empty, until the
        // enumeration reports its end. The names arrive sorted, and callers compare them in that
        // order.
        while (FileEnumerate(prefix, name, recursive))
            names.push_back(name.CStr());
        return names;
    }

    TTempFolder mRoot;
    TCurrentFolder mCurrent;
};

} // namespace

TEST_F(FileSystemTest, AssetNamesIgnoreCaseAndPrefix)
{
    BuildAssetIndex();
    const TString location = ResolvePath("ui/x.png", true);
    // The lookup ignores case, but the location keeps the spelling on disk, without which the file
    // could not be opened on a case-sensitive system.
    EXPECT_STREQ(location.CStr(), "assets/UI/X.png");
    for (const char* name : {"UI/X.PNG", "assets/ui/x.png", "assets\\ui\\x.png", "Assets/UI\\x.png"})
        EXPECT_STREQ(ResolvePath(name, true).CStr(), location.CStr()) << name;
    EXPECT_EQ(ReadWhole("UI/x.PNG"), "image");
    EXPECT_TRUE(FileExists("ui/sub/deep.txt"));
    EXPECT_FALSE(FileExists(".svn/entries"));
    EXPECT_FALSE(FileExists("missing.png"));
    EXPECT_EQ(FileOpen("missing.png", kFileReadBinary), nullptr);
}

TEST_F(FileSystemTest, ExcludedNamesAreNotIndexed)
{
    // The list is read from top to bottom, with names split at spaces, tabs and line ends. "-*"
    // discards what was listed before it, so forgotten.png stays allowed. "UI/X.png" is matched
    // without regard to case, and "ui/sub" shuts out everything below that folder.
    mRoot.Write("final.txt", "forgotten.png\r\n-*\nUI/X.png\tui/sub\n");
    BuildAssetIndex();
    EXPECT_FALSE(FileExists("ui/x.png"));
    EXPECT_FALSE(FileExists("ui/sub/deep.txt"));
    EXPECT_FALSE(IsNameAllowed("UI/X.PNG"));
    EXPECT_TRUE(IsNameAllowed("forgotten.png"));
    EXPECT_TRUE(FileExists("top.xml"));
    // An indexed name resolves before the list is consulted.
    SetFileLocation("ui/x.png", (mRoot / "assets/UI/X.png").c_str());
    EXPECT_TRUE(FileExists("ui/x.png"));
}

TEST_F(FileSystemTest, OversizedExcludeListIsIgnored)
{
    // The name stands at the very start, so a reader that merely cut the list short would still
    // exclude it. The file is ignored as a whole.
    mRoot.Write("final.txt", "ui/x.png " + std::string(100000, ' '));
    BuildAssetIndex();
    EXPECT_TRUE(FileExists("ui/x.png"));
}

TEST_F(FileSystemTest, PreviewModeReadsItsOwnList)
{
    // The two lists name different files, which shows that the preview list replaces final.txt
    // rather than adding to it.
    mRoot.Write("final.txt", "top.xml");
    mRoot.Write("foreglance.txt", "ui/x.png");
    SetConfig("foreglance", "1");
    BuildAssetIndex();
    EXPECT_TRUE(FileExists("top.xml"));
    EXPECT_FALSE(FileExists("ui/x.png"));
}

TEST_F(FileSystemTest, DataFoldersJoinTheIndex)
{
    BuildAssetIndex();
    EXPECT_EQ(Enumerate("user:", false), (std::vector<std::string>{"user:a.xml"}));
    EXPECT_EQ(Enumerate("user:", true), (std::vector<std::string>{"user:a.xml", "user:sub/b.xml"}));
    // An empty prefix covers the whole index, but without recursion names that contain a folder,
    // such as ui/x.png and user:sub/b.xml, are missing.
    EXPECT_EQ(Enumerate("", false),
              (std::vector<std::string>{"__systemcursor__.png", "common:c.xml", "top.xml", "user:a.xml"}));
    EXPECT_EQ(ReadWhole("common:C.xml"), "common c");
}

TEST_F(FileSystemTest, BuiltInCursorUnlessTheAssetsHaveOne)
{
    BuildAssetIndex();
    // A PNG file opens with one non-ASCII byte followed by the letters "PNG", hence the offset of
    // 1.
    EXPECT_EQ(ReadWhole("__systemcursor__.png").substr(1, 3), "PNG");
    // Starts the second build from an empty index, so the built-in cursor cannot linger from the
    // first.
    ClearFileIndex();
    mRoot.Write("assets/__systemcursor__.png", "own");
    BuildAssetIndex();
    EXPECT_EQ(ReadWhole("__systemcursor__.png"), "own");
}

TEST_F(FileSystemTest, HostWindowKeepsToTheAssets)
{
    SetConfig("activex", "1");
    BuildAssetIndex();
    EXPECT_TRUE(Enumerate("user:", true).empty());
    // The file is still found by resolving its name.
    EXPECT_EQ(ReadWhole("user:a.xml"), "user a");
}

TEST_F(FileSystemTest, WritingCreatesFoldersAndStoresTheName)
{
    // A failed open for reading must not leave the name behind in the index, as the next check
    // shows.
    EXPECT_EQ(FileOpen("user:x.dat", kFileReadBinary), nullptr);
    EXPECT_TRUE(Enumerate("user:", true).empty());

    std::unique_ptr<TFile> file(FileOpen("user:saves/a/b.dat", kFileWriteBinary));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("data", 4), 4);
    // Closes the file, so that its bytes are on disk before they are read back by another route.
    file.reset();
    EXPECT_EQ(mRoot.Read("user/saves/a/b.dat"), "data");
    // Found in another spelling although no index was built: opening for writing stored the name.
    EXPECT_EQ(ReadWhole("user:Saves/A/B.dat"), "data");
    EXPECT_EQ(Enumerate("user:", true), (std::vector<std::string>{"user:saves/a/b.dat"}));

    EXPECT_TRUE(FileDelete("user:saves/a/b.dat"));
    EXPECT_FALSE(FileExists("user:saves/a/b.dat"));
    EXPECT_FALSE(FileDelete("user:saves/a/b.dat"));
}

TEST_F(FileSystemTest, DataFolderNamesCannotEscape)
{
    mRoot.Write("outside.txt", "secret");
    // Covers both kinds of slash, a bare "..", an absolute path, and a climb that starts inside:
    // "sub/../.." first returns to the common folder and then leaves it.
    const char* escapes[] = {
        "user:../outside.txt",     "user:..\\outside.txt", "common:sub/../../outside.txt",
        "desktop:../outside.txt",  "user:/etc/passwd",     "user:..",
    };
    for (const char* name : escapes) {
        EXPECT_TRUE(ResolvePath(name, false).IsEmpty()) << name;
        EXPECT_EQ(FileOpen(name, kFileReadBinary), nullptr) << name;
        // Opening for writing would empty the target, so the unchanged text below also proves that
        // no attempt got through.
        EXPECT_EQ(FileOpen(name, kFileWriteBinary), nullptr) << name;
        EXPECT_FALSE(FileDelete(name)) << name;
    }
    EXPECT_EQ(mRoot.Read("outside.txt"), "secret");
    // Dots inside a name are harmless.
    EXPECT_FALSE(ResolvePath("user:a..b.txt", false).IsEmpty());
}

TEST_F(FileSystemTest, NativeNamesAreNotIndexed)
{
    const std::string path = mRoot.Write("Native/Case.txt", "native");
    EXPECT_EQ(ReadWhole(("::" + path).c_str()), "native");
    // With true as second argument a native name resolves only if the file exists; opening for
    // writing below accepts one that does not exist yet.
    EXPECT_TRUE(ResolvePath(("::" + path + ".missing").c_str(), true).IsEmpty());
    EXPECT_TRUE(Enumerate("", true).empty());
    // A native name may also name a file still to be written.
    const std::string fresh = path + ".new";
    {
        TFile file;
        ASSERT_TRUE(file.Open(("::" + fresh).c_str(), kFileWriteBinary));
        file.Write("written", 7);
    }
    EXPECT_EQ(ReadWhole(("::" + fresh).c_str()), "written");
}

// Of the three kinds tried here, only a file in the user folder may be deleted. A memory block and
// an asset are refused and stay as they were.
TEST_F(FileSystemTest, DeleteRefusesWhatIsNotAPlayerFile)
{
    BuildAssetIndex();
    static const char kBlock[] = "memory";
    RegisterMemoryFile("block.bin", kBlock, 6);
    EXPECT_FALSE(FileDelete("block.bin"));
    EXPECT_FALSE(FileDelete("top.xml"));
    EXPECT_TRUE(FileExists("top.xml"));
    EXPECT_TRUE(FileDelete("user:a.xml"));
    EXPECT_FALSE(FileExists("user:a.xml"));
}

TEST_F(FileSystemTest, MemoryFiles)
{
    static const char kBlock[] = "a\r\nb";
    // The length is given without the terminator: 4 bytes for "a", CR, LF and "b".
    RegisterMemoryFile("Block.txt", kBlock, 4);
    EXPECT_EQ(ReadWhole("block.txt"), "a\r\nb");
    EXPECT_EQ(ReadWhole("block.txt", kFileReadText).substr(0, 3), "a\nb");
    EXPECT_EQ(FileOpen("block.txt", kFileWriteBinary), nullptr);

    std::unique_ptr<TFile> file(FileOpen("block.txt", kFileReadBinary));
    ASSERT_NE(file, nullptr);
    char bytes[8];
    // Position 2 leaves LF and "b", so a request for 8 bytes returns 2 and sets the end flag.
    // Unget then steps back onto "b".
    file->Seek(2, kSeekStart);
    EXPECT_EQ(file->Read(bytes, 8), 2);
    EXPECT_TRUE(file->Eof());
    file->Unget();
    EXPECT_EQ(FileGetc(file.get()), 'b');
    // Seeking past the end stops at the length, 4, instead of going on to 14.
    file->Seek(10, kSeekEnd);
    EXPECT_EQ(file->Tell(), 4);

    // Registering a null block under a name withdraws that name.
    RegisterMemoryFile("block.txt", nullptr, 0);
    EXPECT_FALSE(FileExists("block.txt"));
}

TEST_F(FileSystemTest, ScriptsLoadFilesByTheirVirtualNames)
{
    mRoot.Write("assets/ui/greet.lua", "return 'asset'");
    mRoot.Write("user/saved.lua", "return 'user'");
    static const char kBlock[] = "return 'memory'";
    RegisterMemoryFile("inmemory.lua", kBlock, sizeof kBlock - 1);
    const std::string native = "::" + (mRoot / "assets/ui/greet.lua");
    BuildAssetIndex();

    lua_State* L = lua_open();
    ASSERT_NE(L, nullptr);
    luaL_openstandardlibs(L);
    // Each script returns one value, compared as text. The rows reach a file through an asset
    // name, a user name, a memory block, a native path and the search path of require, where "?"
    // becomes the module name. The last row checks the message for a missing file.
    struct TCase {
        std::string source;
        std::string result;
    } cases[] = {
        {"return dofile('ui/greet.lua')", "asset"},
        {"return dofile('assets/UI/Greet.lua')", "asset"},
        {"return dofile('user:saved.lua')", "user"},
        {"return dofile('inmemory.lua')", "memory"},
        {"return dofile('" + native + "')", "asset"},
        {"LUA_PATH = 'assets/ui/?.lua' return require('greet')", "asset"},
        {"local f, e = loadfile('ui/absent.lua') return e", "cannot read ui/absent.lua: No such file or directory"},
    };
    for (const TCase& c : cases) {
        ASSERT_EQ(luaL_loadbuffer(L, c.source.data(), c.source.size(), "=test"), 0);
        // The result is not checked, because on an error the message is left on the stack in place
        // of the value and then shows up in the failed comparison.
        lua_pcall(L, 0, 1, 0);
        EXPECT_EQ(lua_tostring(L, -1) ? lua_tostring(L, -1) : "(not a string)", c.result) << c.source;
        // Removes the value again, so that index -1 means the current row's result on each pass.
        lua_pop(L, 1);
    }
    lua_close(L);
    RegisterMemoryFile("inmemory.lua", nullptr, 0);
}

TEST(DiskFile, ReadingAtTheEnd)
{
    TTempFolder root;
    const std::string path = root.Write("f.bin", "xyz");
    std::unique_ptr<TFile> file(FileOpen(("::" + path).c_str(), kFileReadBinary));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(FileGetc(file.get()), 'x');
    EXPECT_EQ(file->Length(), 3);
    // One byte has been read, so 1 shows that asking for the length did not move the position.
    EXPECT_EQ(FileTell(file.get()), 1);
    char two[2];
    EXPECT_EQ(FileRead(file.get(), two, 2), 2);
    // Only this read beyond the last byte reports the end. The unget after it still returns "z",
    // the last byte delivered.
    EXPECT_EQ(FileGetc(file.get()), -1);
    EXPECT_EQ(FileEof(file.get()), 1);
    FileUngetc(file.get());
    EXPECT_EQ(FileGetc(file.get()), 'z');
    // A second unget without a read pushes nothing.
    FileUngetc(file.get());
    FileUngetc(file.get());
    EXPECT_EQ(FileGetc(file.get()), 'z');
    EXPECT_EQ(FileError(file.get()), 0);
}

TEST(DiskFile, TextModeDropsCarriageReturns)
{
    TTempFolder root;
    const std::string path = root.Write("t.txt", "a\r\nb\rc\r\n");
    // The same 8 bytes come back as they are in binary mode and as 6 in text mode, where two CR LF
    // pairs lose their CR and the lone one before "c" stays.
    for (int mode : {kFileReadBinary, kFileReadText}) {
        TFile file;
        ASSERT_TRUE(file.Open(("::" + path).c_str(), mode));
        char bytes[16];
        const int count = file.Read(bytes, sizeof(bytes));
        EXPECT_EQ(std::string(bytes, static_cast<size_t>(count)), mode == kFileReadText ? "a\nb\rc\n" : "a\r\nb\rc\r\n");
    }
}

TEST(DiskFile, ClosedFileIsHarmless)
{
    // Never opened: each call has to answer with a neutral or error value instead of touching a
    // missing handle.
    TFile file;
    char byte;
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.Tell(), -1);
    EXPECT_EQ(file.Length(), 0);
    EXPECT_EQ(file.Read(&byte, 1), 0);
    EXPECT_EQ(file.Write(&byte, 1), 0);
    file.Seek(1, kSeekStart);
    file.Unget();
    EXPECT_EQ(FileError(&file), 1);
    EXPECT_EQ(FileEof(&file), 1);
    EXPECT_EQ(FileGetc(&file), -1);
    FileClose(nullptr);
}
