/*
 * Tests the auxiliary layer over the Lua API: string buffers, array sizes, argument errors, and
 * loading chunks from memory, files and embedded data. The fixture opens a new state with the
 * standard libraries before each test and closes it afterwards, so Lua values do not pass from one
 * test to the next. Script-level checks go through Run, which turns a result or an error into
 * text, while file tests write real files and name them with a leading "::". The file opener
 * belongs to no state, so the test that installs one must also reset it.
 */
#include "core/script/auxlib.h"
#include "core/script/embeddedchunk.h"
#include "core/script/lualib.h"
#include "core/script/scriptfile.h"
#include "tests/support/tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>

extern const TEmbeddedChunk kEmbeddedTestChunk;

namespace {

class AuxLib : public ::testing::Test {
protected:
    void SetUp() override
    {
        L = lua_open();
        ASSERT_NE(L, nullptr);
        luaL_openstandardlibs(L);
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk; returns its first result as text, or the error message.
    std::string Run(const char* source)
    {
        // The height is recorded so that the lua_settop below drops a result and an error message
        // alike, which lets tests call Run while they hold values of their own on the stack.
        int top = lua_gettop(L);
        int status = luaL_loadbuffer(L, source, std::strlen(source), "=test");
        if (status == 0) status = lua_pcall(L, 0, 1, 0);
        const char* text = lua_tostring(L, -1);
        // The text is copied before the stack is reset, because Lua may free the string once
        // nothing refers to it. Numbers convert to text; nil, booleans and tables give the
        // placeholder.
        std::string result = text ? text : "(not a string)";
        lua_settop(L, top);
        return result;
    }

    // A file in a fresh temporary folder, named for the virtual file system.
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(mFolder);
        std::ofstream(mFolder / name, std::ios::binary) << bytes;
        return "::" + (mFolder / name).string();
    }

    lua_State* L = nullptr;
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Nothing is created on disk until WriteFile is called.
    std::filesystem::path mFolder = std::filesystem::temp_directory_path() /
                                    ("auxlib_test_" + std::to_string(::getpid()));
};

TEST_F(AuxLib, WideBufferFlushesWholeUnitsAndJoinsThePieces)
{
    luaL_Buffer b;
    luaL_wbuffinit(L, &b);
    for (int i = 0; i < 300; ++i) {
        const lua_WChar unit = static_cast<lua_WChar>(0x2600 + i);
        luaL_addwlstring(&b, &unit, 1);
    }
    // The buffer holds 512 bytes, which is 256 units of two bytes. After 300 units the first 256
    // are one wide string on the stack and the other 44 still wait in the buffer; luaL_pushresult
    // joins them.
    EXPECT_EQ(b.lvl, 1);
    EXPECT_EQ(lua_strlen(L, -1), 256u);
    EXPECT_EQ(lua_type(L, -1), LUA_TWSTRING);
    luaL_pushresult(&b);
    ASSERT_EQ(lua_type(L, -1), LUA_TWSTRING);
    ASSERT_EQ(lua_strlen(L, -1), 300u);
    const lua_WChar* units = lua_towstring(L, -1);
    EXPECT_EQ(units[0], 0x2600);
    EXPECT_EQ(units[299], 0x2600 + 299);
}

// Even a buffer set up as wide gives a narrow string when nothing was added, so the type of a
// result does not tell how its buffer was initialized.
TEST_F(AuxLib, EmptyBuffersGiveTheEmptyNarrowString)
{
    luaL_Buffer b;
    luaL_wbuffinit(L, &b);
    luaL_pushresult(&b);
    EXPECT_EQ(lua_type(L, -1), LUA_TSTRING);
    EXPECT_EQ(lua_strlen(L, -1), 0u);
}

TEST_F(AuxLib, NarrowBufferKeepsFewPiecesOnTheStack)
{
    int top = lua_gettop(L);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        const std::string piece = std::to_string(i) + ",";
        luaL_addstring(&b, piece.c_str());
        expected += piece;
        // The pieces add up to 108890 bytes, more than 200 fills of a 512-byte buffer. The bound
        // holds only if flushed pieces are joined as they pile up; with one slot kept per flush
        // the stack would grow far past it.
        ASSERT_LT(lua_gettop(L) - top, 12);
    }
    // A value of 1000 bytes cannot fit into the buffer even when that is empty. It must still land
    // after the text that is already buffered, which the comparison with expected checks.
    lua_pushlstring(L, std::string(1000, 'x').c_str(), 1000);
    luaL_addvalue(&b);
    expected += std::string(1000, 'x');
    luaL_pushresult(&b);
    EXPECT_EQ(std::string(lua_tostring(L, -1), lua_strlen(L, -1)), expected);
    EXPECT_EQ(lua_gettop(L), top + 1);
}

TEST_F(AuxLib, AddingAValueOfTheOtherKindIsAnError)
{
    // The error is raised by luaL_addvalue itself, so the buffer work sits in a C function run by
    // lua_pcall. Raised outside a protected call, it would end the test process.
    lua_CFunction addWide = [](lua_State* L) {
        luaL_Buffer b;
        luaL_buffinit(L, &b);
        const lua_WChar w[] = {'a', 'b'};
        lua_pushlwstring(L, w, 2);
        luaL_addvalue(&b);
        return 0;
    };
    lua_pushcfunction(L, addWide);
    ASSERT_NE(lua_pcall(L, 0, 0, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "cannot add a wstring value to a narrow buffer");
}

TEST_F(AuxLib, ArraySizesFollowTheNRule)
{
    EXPECT_EQ(Run("return table.getn({n = 5})"), "5");
    // An "n" field beyond the int range saturates instead of wrapping.
    EXPECT_EQ(Run("return table.getn({n = 1e300})"), "2147483647");
    // Without an "n" field or a recorded size, counting stops at the first nil, so the 4 at index
    // 4 is not seen.
    EXPECT_EQ(Run("return table.getn({1, 2, nil, 4})"), "2");
    EXPECT_EQ(Run("local t = {1, 2, 3} table.setn(t, 1) return table.getn(t)"), "1");
    // The size set by table.setn is kept outside the table: t.n stays nil, which Run reports as
    // its placeholder.
    EXPECT_EQ(Run("local t = {1, 2, 3} table.setn(t, 1) return t.n"), "(not a string)");
    // The sizes table is weak in its keys: recorded tables can still be collected.
    lua_rawgeti(L, LUA_REGISTRYINDEX, 2);
    ASSERT_TRUE(lua_istable(L, -1));
    ASSERT_TRUE(lua_getmetatable(L, -1));
    // The sizes table is its own metatable, so its "__mode" entry sits beside the recorded sizes.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_pushliteral(L, "__mode");
    lua_rawget(L, -2);
    EXPECT_STREQ(lua_tostring(L, -1), "k");
}

TEST_F(AuxLib, ArgumentErrorsNameTheFunctionAndCountForMethods)
{
    // The prefix "test:1:" comes from the chunk name "=test" in Run. In s:rep({}) the table is the
    // second value the C function receives, but self is not counted, so the message says #1. When
    // self is the wrong value, as in t:f(), the message speaks of a bad self instead.
    struct TCase {
        const char* source;
        const char* message;
    } cases[] = {
        {"string.rep()", "test:1: bad argument #1 to `rep' (string expected, got no value)"},
        {"local s = 'x' s:rep({})", "test:1: bad argument #1 to `rep' (number expected, got table)"},
        {"local t = {f = string.rep} t:f()", "test:1: calling `f' on bad self (string expected, got table)"},
        {"string.char(1, 300)", "test:1: bad argument #2 to `char' (invalid value)"},
        {"local f = string.len f(L\"x\")", "test:1: bad argument #1 to `f' (string expected, got wstring)"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Run(c.source), c.message) << c.source;
    }
}

TEST_F(AuxLib, MissingFileIsAFileError)
{
    // This test never creates mFolder, so opening fails with ENOENT. The message quotes the name
    // as it was passed, prefix included.
    const std::string name = "::" + (mFolder / "absent.lua").string();
    ASSERT_EQ(luaL_loadfile(L, name.c_str()), LUA_ERRFILE);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), "cannot read " + name + ": No such file or directory");
}

TEST_F(AuxLib, FilesLoadAsTextSixteenBitTextOrCompiledChunks)
{
    const std::string text = WriteFile("text.lua", "return 'text' .. 1\r\n");
    // FF FE is the little-endian byte order mark. Each ASCII character then becomes a 16-bit unit
    // by adding a zero high byte.
    std::string wide = "\xFF\xFE";
    for (char c : std::string("return 'sixteen'")) {
        wide += c;
        wide += '\0';
    }
    const std::string utf16 = WriteFile("wide.lua", wide);
    ASSERT_EQ(luaL_loadbuffer(L, "return 'compiled'", 17, "=c"), 0);
    std::string chunk;
    // lua_dump hands over the chunk in several pieces, so the writer appends to the string instead
    // of assigning it.
    lua_dump(L, [](lua_State*, const void* p, size_t size, void* data) {
        static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
        return 0;
    }, &chunk);
    lua_pop(L, 1);
    const std::string compiled = WriteFile("compiled.luac", chunk);

    struct TCase {
        // The names are references to the strings above, which outlive this array.
        const std::string& name;
        const char* result;
    } cases[] = {{text, "text1"}, {utf16, "sixteen"}, {compiled, "compiled"}};
    for (const TCase& c : cases) {
        ASSERT_EQ(luaL_loadfile(L, c.name.c_str()), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        EXPECT_STREQ(lua_tostring(L, -1), c.result);
        lua_pop(L, 1);
    }
    const std::string source = "return loadfile('" + text + "')()";
    EXPECT_EQ(Run(source.c_str()), "text1");
    // TearDown only closes the state, so the folder made by WriteFile is removed here.
    std::filesystem::remove_all(mFolder);
}

TEST_F(AuxLib, TextLineEndsAreJoinedWhereverTheReadBlocksEnd)
{
    // Files are read LUAL_BUFFERSIZE bytes at a time; "return [[" is 9 bytes,
    // so a padding of 502 puts the tail's first byte last in the first block.
    struct TCase {
        // Only a carriage return directly before a line feed is dropped; a lone one stays. With a
        // padding of 501 the second "\r" is byte 511, the last of the first block, and its "\n"
        // opens the next, so the reader must carry the "\r" across the boundary.
        size_t padding;
        std::string tail;
        std::string result;
    } cases[] = {
        {10, "\r\na", "\na"},
        {502, "\r\na", "\na"},
        {502, "\ra", "\ra"},
        {501, "\r\r\na", "\r\na"},
        {502, "\r\r\na", "\r\na"},
    };
    const TTempFolder folder;
    for (const TCase& c : cases) {
        const std::string name = "::" + folder.Write("long.lua", "return [[" + std::string(c.padding, 'x') + c.tail + "]]");
        ASSERT_EQ(luaL_loadfile(L, name.c_str()), 0) << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        // Cutting off the padding leaves just the converted tail to compare.
        EXPECT_EQ(std::string(lua_tostring(L, -1), lua_strlen(L, -1)).substr(c.padding), c.result) << c.padding;
        lua_pop(L, 1);
    }

    // A compiled chunk keeps its bytes as they are.
    ASSERT_EQ(luaL_loadbuffer(L, "return 'a\\r\\nb'", 15, "=c"), 0);
    // The compiler has already turned the escapes into real CR and LF bytes, so the dumped
    // constant contains the very pair that is joined in text. Joining it here would also make the
    // string shorter than its stored length.
    std::string chunk;
    lua_dump(L, [](lua_State*, const void* p, size_t size, void* data) {
        static_cast<std::string*>(data)->append(static_cast<const char*>(p), size);
        return 0;
    }, &chunk);
    lua_pop(L, 1);
    const std::string compiled = "::" + folder.Write("compiled.luac", chunk);
    ASSERT_EQ(luaL_loadfile(L, compiled.c_str()), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_STREQ(lua_tostring(L, -1), "a\r\nb");
    lua_pop(L, 1);
}

TEST_F(AuxLib, TheInstalledOpenerGivesNamesTheirMeaning)
{
    class TTextFile final : public TScriptFile {
    public:
        explicit TTextFile(std::string text) : mText(std::move(text)) {}
        size_t Read(char* buffer, size_t size) override
        {
            // mAt never passes the size of the text, so the subtraction cannot wrap. At the end n
            // is 0, which signals the end of the file.
            const size_t n = std::min(size, mText.size() - mAt);
            std::memcpy(buffer, mText.data() + mAt, n);
            mAt += n;
            return n;
        }
        bool Failed() override { return false; }

    private:
        std::string mText;
        size_t mAt = 0;
    };
    // The destructor runs however the test is left, so the opener installed below cannot reach
    // later tests.
    struct TRestore {
        ~TRestore() { SetScriptFileOpener(nullptr); }
    } restore;
    SetScriptFileOpener([](const char* name) -> std::unique_ptr<TScriptFile> {
        if (std::strcmp(name, "greeting") == 0)
            return std::make_unique<TTextFile>("return 'hello'");
        // The reason at the end of the loadfile message is taken from errno, so an opener has to
        // set it before returning null.
        errno = ENOENT;
        return nullptr;
    });
    EXPECT_EQ(Run("return dofile('greeting')"), "hello");
    EXPECT_EQ(Run("local f, e = loadfile('other') return e"), "cannot read other: No such file or directory");

    // On its own the interpreter reads native files named "::path" only.
    SetScriptFileOpener(nullptr);
    const TTempFolder folder;
    folder.Write("plain.lua", "return 'native'");
    const std::string native = "::" + (folder / "plain.lua");
    const std::string inFolder = "::" + folder.Path().string();
    struct TCase {
        std::string name;
        std::string result;
    } cases[] = {
        {native, "native"},
        {"greeting", "cannot read greeting: No such file or directory"},
        {folder / "plain.lua", "cannot read " + (folder / "plain.lua") + ": No such file or directory"},
        {inFolder, "cannot read " + inFolder + ": Is a directory"},
    };
    // The name travels through a global rather than the source text, so a path needs no quoting
    // inside the script.
    for (const TCase& c : cases) {
        lua_pushstring(L, c.name.c_str());
        lua_setglobal(L, "name");
        EXPECT_EQ(Run("local f, e = loadfile(name) if f then return f() end return e"), c.result) << c.name;
    }
}

TEST_F(AuxLib, FailuresOfDoStringGoToTheAlertFunction)
{
    EXPECT_EQ(lua_dostring(L, "messages = {} _ALERT = function(m) table.insert(messages, m) end"), 0);
    EXPECT_EQ(lua_dostring(L, "error('first')"), LUA_ERRRUN);
    EXPECT_EQ(lua_dostring(L, "this is no script"), LUA_ERRSYNTAX);
    EXPECT_EQ(Run("return table.getn(messages)"), "2");
    EXPECT_EQ(Run("return messages[1]"), "[string \"error('first')\"]:1: first");

    // A failing handler must not turn the report into an uncaught error.
    EXPECT_EQ(lua_dostring(L, "_ALERT = function() error('handler') end"), 0);
    ::testing::internal::CaptureStderr();
    // Level 0 makes error add no position, so standard error receives the bare message. It is the
    // original message that is printed, not the one raised by the failing handler.
    EXPECT_EQ(lua_dostring(L, "error('second', 0)"), LUA_ERRRUN);
    lua_dostring(L, "_ALERT = 1");
    EXPECT_EQ(lua_dostring(L, "error('third', 0)"), LUA_ERRRUN);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "second\nthird\n");
    // lua_dostring leaves nothing on the stack, whether the chunk ran, failed or did not compile.
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(AuxLib, EmbeddedChunksLoadUnderTheirNames)
{
    ASSERT_STREQ(kEmbeddedTestChunk.mName, "embeddedtest");
    // 27 is the escape character that starts the signature of a compiled chunk, so the data is not
    // source text.
    EXPECT_EQ(kEmbeddedTestChunk.mData[0], 27);
    ASSERT_EQ(luaL_loadembedded(L, kEmbeddedTestChunk), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "embedded chunk");
    // Running the embedded chunk above has also defined the global table used here.
    EXPECT_EQ(Run("return embedded.twice(21)"), "42");
}

} // namespace
