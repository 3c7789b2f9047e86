// The C interface: index rules, growth on push, conversions of narrow and
// wide strings, userdata and boxed pointers, and state construction under
// memory failure.
#include "tests/core/script/runtimefixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/script/auxlib.h"
#include "core/script/object.h"
#include "core/script/state.h"

namespace {

using TScriptApiTest = TScriptRuntimeTest;

// Widens byte by byte and includes the terminating zero in the vector, so "12" gives three units.
// Comparisons against a result therefore also check that it ends where it should.
std::vector<lua_WChar> Wide(const char* text)
{
    std::vector<lua_WChar> w;
    for (const char* p = text; *p; p++)
        w.push_back(lua_WChar(static_cast<unsigned char>(*p)));
    w.push_back(0);
    return w;
}

// Pushes 5030 values without asking for room, then cuts back to the first 30. The results are 0 to
// 29, so the topmost one is 29.
int PushThirty(lua_State* L)
{
    for (int i = 0; i < 30; i++)
        lua_pushnumber(L, i);
    for (int i = 0; i < 5000; i++)
        lua_pushboolean(L, 1);
    lua_settop(L, 30);
    return 30;
}

TEST_F(TScriptApiTest, PushesGrowTheStackWithoutCheckstack)
{
    lua_pushcfunction(L, PushThirty);
    ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), 0);
    EXPECT_EQ(lua_gettop(L), 30);
    EXPECT_EQ(lua_tonumber(L, 30), 29);
    EXPECT_EQ(lua_checkstack(L, 100), 1);
    // The limit applies to lua_checkstack requests: 2048 further slots are refused here, although
    // the function above pushed far more without asking.
    EXPECT_EQ(lua_checkstack(L, 2048), 0);
}

// Returns the types of two upvalues as numbers. The closure is created with one upvalue, so the
// second index lies past its end.
int UpvalueProbe(lua_State* L)
{
    lua_pushnumber(L, lua_type(L, lua_upvalueindex(1)));
    lua_pushnumber(L, lua_type(L, lua_upvalueindex(2)));
    return 2;
}

TEST_F(TScriptApiTest, PseudoIndices)
{
    lua_pushstring(L, "first");
    lua_rawseti(L, LUA_REGISTRYINDEX, 1);
    EXPECT_STREQ(lua_tostring(L, lua_registrykeyindex(1)), "first");
    // Registry keys map to -40000 - n, so -40077 below means key 77. Nothing is stored there, and
    // the answer is nil, not none.
    EXPECT_EQ(lua_registrykeyindex(1), -40001);
    EXPECT_EQ(lua_type(L, -40077), LUA_TNIL);

    lua_pushnumber(L, 5);
    lua_pushcclosure(L, UpvalueProbe, 1);
    ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0);
    EXPECT_EQ(lua_tonumber(L, -2), LUA_TNUMBER);
    // An upvalue index past the closure's count gives none, just as an index above the stack top
    // does.
    EXPECT_EQ(lua_tonumber(L, -1), LUA_TNONE);

    lua_settop(L, 0);
    EXPECT_EQ(lua_type(L, 1), LUA_TNONE);
    EXPECT_EQ(lua_tostring(L, 1), nullptr);
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    EXPECT_EQ(lua_type(L, -1), LUA_TTABLE);
}

TEST_F(TScriptApiTest, NarrowAndWideStringsInternApart)
{
    lua_pushstring(L, "12");
    // Slots 2 and 3 get the same wide text from two separate buffers, so their equality cannot
    // come from a shared address.
    lua_pushwstring(L, Wide("12").data());
    lua_pushwstring(L, Wide("12").data());
    EXPECT_EQ(lua_type(L, 2), LUA_TWSTRING);
    EXPECT_FALSE(lua_rawequal(L, 1, 2));
    EXPECT_TRUE(lua_rawequal(L, 2, 3));
    EXPECT_EQ(lua_topointer(L, 1), nullptr);
    // Neither accessor converts between the widths: each returns null for the other kind of
    // string. Length counts units rather than bytes, and a wide "12" still passes as a number.
    EXPECT_EQ(lua_tostring(L, 2), nullptr);
    EXPECT_EQ(lua_towstring(L, 1), nullptr);
    EXPECT_EQ(lua_strlen(L, 2), 2u);
    EXPECT_TRUE(lua_isstring(L, 2));
    EXPECT_TRUE(lua_isnumber(L, 2));

    lua_newtable(L);
    lua_pushvalue(L, 1);
    lua_pushstring(L, "narrow");
    lua_rawset(L, -3);
    lua_pushvalue(L, 2);
    lua_pushstring(L, "wide");
    lua_rawset(L, -3);
    // Looks up through the third value, which was never used as a key itself. It finds "wide"
    // because it equals the second, while the narrow "12" remains a separate key.
    lua_pushvalue(L, 3);
    lua_rawget(L, -2);
    EXPECT_STREQ(lua_tostring(L, -1), "wide");
}

TEST(TScriptNumberTextTest, WideTextToNumber)
{
    // The wide rules differ from the narrow ones in the next test. Hexadecimal is read, a blank is
    // allowed after the number but not before it, and "1e" counts as 1. A binary exponent needs a
    // point: "0x1.8p1" is 1.5 * 2 = 3, while "0x1p4" is refused.
    struct {
        const char* text;
        int ok;
        double value;
    } cases[] = {
        {"0x1A", 1, 26}, {"0x1p4", 0, 0}, {"0x1.8p1", 1, 3}, {" 5", 0, 0}, {"5 ", 1, 5},
        {"1e2", 1, 100}, {"-2.5E-1", 1, -0.25}, {"12abc", 0, 0}, {"", 0, 0}, {".5", 1, 0.5},
        {"0X10", 1, 16}, {"1e", 1, 1},
    };
    for (const auto& c : cases) {
        double out = -1;
        EXPECT_EQ(luaO_wstr2d(Wide(c.text).data(), &out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

TEST(TScriptNumberTextTest, NarrowTextToNumber)
{
    // Here hexadecimal and a bare "1e" are refused, and blanks may stand on both sides. The words
    // inf and nan are refused too, yet a decimal that is too large succeeds and gives HUGE_VAL.
    struct {
        const char* text;
        int ok;
        double value;
    } cases[] = {
        {"0x10", 0, 0}, {" 5", 1, 5}, {"5 \t\n", 1, 5}, {"-2.5e-1", 1, -0.25}, {"inf", 0, 0},
        {"nan", 0, 0}, {".", 0, 0}, {"1e", 0, 0}, {"+3.", 1, 3}, {"1e400", 1, HUGE_VAL}, {"", 0, 0},
        {" -42 ", 1, -42}, {"007", 1, 7}, {"999999999999999", 1, 999999999999999.0},
        {"1234567890123456789", 1, 1234567890123456789.0}, {"12a", 0, 0}, {"-", 0, 0},
    };
    for (const auto& c : cases) {
        double out = -1;
        EXPECT_EQ(luaO_str2d(c.text, &out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
}

TEST_F(TScriptApiTest, NumbersConvertInPlace)
{
    lua_pushnumber(L, 12.5);
    // The conversion replaces the number in its stack slot, so the type of index 1 changes.
    // Reading it as a number still works, through the text.
    const lua_WChar* w = lua_towstring(L, 1);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(lua_type(L, 1), LUA_TWSTRING);
    // Five units are the four characters of "12.5" and the terminating zero that Wide also adds.
    EXPECT_EQ(std::vector<lua_WChar>(w, w + 5), Wide("12.5"));
    EXPECT_EQ(lua_tonumber(L, 1), 12.5);

    struct {
        double n;
        const char* text;
    } cases[] = {{0.1, "0.1"}, {1e20, "1e+020"}, {-1.0 / 0.0, "-1.#INF"}};
    for (const auto& c : cases) {
        lua_pushnumber(L, c.n);
        const lua_WChar* t = lua_towstring(L, -1);
        std::vector<lua_WChar> expected = Wide(c.text);
        EXPECT_EQ(std::vector<lua_WChar>(t, t + expected.size()), expected) << c.text;
        // The number is pushed afresh because the slot before it now holds a wide string, for
        // which lua_tostring returns null.
        lua_pushnumber(L, c.n);
        EXPECT_STREQ(lua_tostring(L, -1), c.text);
        EXPECT_EQ(lua_strlen(L, -1), std::strlen(c.text));
    }
}

TEST_F(TScriptApiTest, GetnFollowsFieldNThenLargestKey)
{
    // A numeric field n wins over the keys, so the second case gives 2 although key 4 is set.
    // Otherwise the largest positive numeric key with a value counts, cut to an integer: 2.5 gives
    // 2. An n that is not a number is ignored, and negative keys leave the result at 0.
    struct {
        const char* build;
        int n;
    } cases[] = {
        {"return {1, 2, nil, 4}", 4}, {"return {1, 2, nil, 4, n = 2}", 2}, {"local t = {} t[7] = 1 return t", 7},
        {"return {}", 0}, {"return {n = 'x', 1}", 1}, {"local t = {1} t[2.5] = 1 return t", 2},
        {"local t = {1, 2, 3} t[3] = nil return t", 2}, {"local t = {} t[-3] = 1 return t", 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(Load(c.build), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        EXPECT_EQ(lua_getn(L, -1), c.n) << c.build;
        lua_pop(L, 1);
    }
}

TEST_F(TScriptApiTest, MetatablesOfValuesWithoutTheirOwn)
{
    lua_pushnil(L);
    // A result of 0 also means that nothing was pushed, which is why the string that follows sits
    // at index 2.
    EXPECT_EQ(lua_getmetatable(L, 1), 0);
    lua_pushstring(L, "s");
    ASSERT_EQ(lua_getmetatable(L, 2), 1);
    lua_gettypetable(L, LUA_TSTRING);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_getglobal(L, "string");
    EXPECT_TRUE(lua_rawequal(L, -1, -2)) << "the string library is the strings' per-type table";

    // A non-table leaves the per-type table as it was.
    lua_pushnumber(L, 1);
    lua_settypetable(L, LUA_TSTRING);
    lua_gettypetable(L, LUA_TSTRING);
    // The comparison relies on lua_settypetable popping its argument: with the number gone, the
    // slot below the new value is the string library again.
    EXPECT_TRUE(lua_rawequal(L, -1, -2));

    // Setting nil installs the default metatable (itself its own metatable).
    lua_newtable(L);
    lua_pushnil(L);
    EXPECT_EQ(lua_setmetatable(L, -2), 1);
    ASSERT_EQ(lua_getmetatable(L, -1), 1);
    ASSERT_EQ(lua_getmetatable(L, -1), 1);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
}

TEST_F(TScriptApiTest, UserdataBlocksAndBoxedPointers)
{
    void* block = lua_newuserdata(L, 3);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    // The recorded length is the requested 3 bytes rounded up to 4, so it need not equal the size
    // asked for.
    EXPECT_EQ(uvalue(L->top - 1)->len, 4u);
    EXPECT_EQ(lua_touserdata(L, -1), block);

    int host = 0;
    // The box has the same type as a userdata block, but lua_touserdata gives back the host's
    // pointer, not the address of the box. Its metatable is the per-type one for userdata.
    lua_pushboxedpointer(L, &host);
    EXPECT_EQ(lua_type(L, -1), LUA_TUSERDATA);
    EXPECT_EQ(lua_touserdata(L, -1), &host);
    ASSERT_EQ(lua_getmetatable(L, -1), 1);
    lua_gettypetable(L, LUA_TUSERDATA);
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
}

TEST_F(TScriptApiTest, GcThresholdZeroCollectsAtOnce)
{
    for (int i = 0; i < 1000; i++)
        lua_newtable(L);
    // Drops the last references to the tables, without which the collection below could not free
    // them.
    lua_settop(L, 0);
    int before = lua_getgccount(L);
    lua_setgcthreshold(L, 0);
    EXPECT_LT(lua_getgccount(L), before);
    // A negative threshold is accepted and reads back as a very large one.
    lua_setgcthreshold(L, -1);
    EXPECT_GE(lua_getgcthreshold(L), 4194303);
}

TEST(TScriptObjectTest, ChunkNamesAndSizeHints)
{
    char out[LUA_IDSIZE];
    luaO_chunkid(out, "print(1)\nprint(2)", LUA_IDSIZE);
    EXPECT_STREQ(out, "[string \"print(1)...\"]");
    luaO_chunkid(out, "=game", LUA_IDSIZE);
    EXPECT_STREQ(out, "game");
    // The name is 80 characters long. A file name keeps its end, here the last 52 characters after
    // three dots, while source text keeps its beginning, as the case below shows with 43
    // characters.
    std::string longname = "@" + std::string(70, 'd') + "/file.lua";
    luaO_chunkid(out, longname.c_str(), LUA_IDSIZE);
    EXPECT_EQ(std::string(out), "..." + longname.substr(longname.size() - 52));
    std::string longsource(100, 'x');
    luaO_chunkid(out, longsource.c_str(), LUA_IDSIZE);
    EXPECT_EQ(std::string(out), "[string \"" + std::string(43, 'x') + "...\"]");

    // The compact form may round a size up but never down, so a table made from the hint is not
    // too small.
    for (unsigned x : {0u, 7u, 8u, 9u, 100u, 1000u, 262143u})
        EXPECT_GE(luaO_fb2int(luaO_int2fb(x)), int(x)) << x;
    // 8 no longer fits in three bits, so it is held as 4 with an exponent of 1, and 4 * 2 gives 8
    // again. The exponent sits above the low three bits.
    EXPECT_EQ(luaO_int2fb(8), 8 | 4);
    EXPECT_EQ(luaO_log2(0), -1);
    EXPECT_EQ(luaO_log2(1024), 10);
}

// Fails every allocation from a given count on.
struct TFailingAllocator {
    // Requests that may still succeed. Growing, shrinking and new blocks each use one up; frees do
    // not.
    int mLeft;
    static void* Alloc(void* ud, void* block, size_t, size_t newsize, int, int)
    {
        auto* self = static_cast<TFailingAllocator*>(ud);
        // Handled before the count, so blocks can still be freed once the budget is spent. Closing
        // a state, or giving up on a half-built one, depends on that.
        if (newsize == 0) {
            std::free(block);
            return nullptr;
        }
        if (self->mLeft-- <= 0)
            return nullptr;
        // realloc on a null block acts as malloc, so this one call serves new blocks as well as
        // resized ones.
        return std::realloc(block, newsize);
    }
};

TEST(TScriptStateTest, OpenFailsCleanlyWhenMemoryRunsOut)
{
    lua_State* L = nullptr;
    int allowed = 0;
    // Each round grants one more allocation than the last, so the opening is made to fail at every
    // successive request until one round gets through. The allocator lives for a single round, so
    // a state that opens must also be closed in that round.
    for (; L == nullptr && allowed < 500; allowed++) {
        TFailingAllocator alloc{allowed};
        lua_StateHooks hooks;
        hooks.allocf = TFailingAllocator::Alloc;
        hooks.ud = &alloc;
        L = lua_openwith(&hooks);
        if (L) {
            // Out of memory inside a protected call is status 4.
            alloc.mLeft = 1000;
            lua_pushcfunction(L, [](lua_State* L) {
                lua_newtable(L);
                return 0;
            });
            // Set only after the function is on the stack, so the table inside the protected call
            // is the first request that can fail. The message arrives while the budget is still
            // zero, so it cannot depend on a new block.
            alloc.mLeft = 0;
            EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRMEM);
            EXPECT_STREQ(lua_tostring(L, -1), "not enough memory");
            lua_close(L);
            break;
        }
    }
    // The break skips the increment, so this count equals the number of failed rounds, which must
    // be at least six.
    EXPECT_GT(allowed, 5);
}

// An allocator that refuses to hold more than a cap, as a host limits a
// script's memory.
struct TCappedAllocator {
    size_t mCap;
    // Live bytes, worked out from the old sizes that the state passes in. The total is right only
    // if those match the sizes granted earlier, and the final check for zero relies on it.
    size_t mUsed = 0;
    // Largest size turned down, so a test can tell that a library asked for its whole result at
    // once.
    size_t mLargestRefused = 0;

    static void* Alloc(void* ud, void* block, size_t oldsize, size_t newsize, int, int)
    {
        auto* self = static_cast<TCappedAllocator*>(ud);
        if (newsize == 0) {
            std::free(block);
            self->mUsed -= oldsize;
            return nullptr;
        }
        // Only growth can be refused, and testing for it first keeps the unsigned difference from
        // wrapping. With 16000000 bytes in use, growing a block from 1000000 to 2000000 would
        // reach 17000000, above a cap of 16777216, and fails.
        if (newsize > oldsize && self->mUsed + (newsize - oldsize) > self->mCap) {
            self->mLargestRefused = std::max(self->mLargestRefused, newsize);
            return nullptr;
        }
        void* p = std::realloc(block, newsize);
        // The count changes only on success, because a failed realloc leaves the old block in
        // place.
        if (p != nullptr)
            self->mUsed = self->mUsed - oldsize + newsize;
        return p;
    }
};

// Library results that would pass the cap, and memory that a library takes
// outside the state's allocator and cannot get, end in the memory error that
// pcall catches; the state goes on.
TEST(TScriptStateTest, LibraryBuffersStayUnderTheMemoryCap)
{
    TCappedAllocator alloc{16u << 20};
    lua_State* L = OpenWithAllocator(TCappedAllocator::Alloc, &alloc);
    ASSERT_NE(L, nullptr);
    // The exception does not pass through the allocator, so its script expects the same message
    // but a refused size of 0.
    lua_register(L, "throwsbadalloc", [](lua_State*) -> int { throw std::bad_alloc(); });
    // With the size the library itself asked for first.
    const std::pair<const char*, size_t> scripts[] = {
        {"return pcall(string.pack, '@2000000000 @')", 2000000000},
        {"return pcall(string.pack, '@20000000:7 b @', 1)", 20000000},
        {"local t, s = {}, string.rep('x', 1000000) for i = 1, 40 do t[i] = s end return pcall(table.concat, t)",
         40000000},
        {"return pcall(throwsbadalloc)", 0},
    };
    for (const auto& [script, asked] : scripts) {
        lua_settop(L, 0);
        alloc.mLargestRefused = 0;
        ASSERT_EQ(luaL_loadbuffer(L, script, std::strlen(script), "=test"), 0) << script;
        // The outer call succeeds because each script catches the error with its own pcall and
        // returns false and the message.
        ASSERT_EQ(lua_pcall(L, 0, 2, 0), 0) << script << ": " << lua_tostring(L, -1);
        EXPECT_FALSE(lua_toboolean(L, 1)) << script;
        EXPECT_STREQ(lua_tostring(L, 2), "not enough memory") << script;
        EXPECT_GE(alloc.mLargestRefused, asked) << script;
        EXPECT_LE(alloc.mUsed, alloc.mCap);
    }
    lua_settop(L, 0);
    // The same state is used again after four memory errors, now with a result that fits under the
    // cap.
    const char* fits = "return string.len(string.pack('@100000 @'))";
    ASSERT_EQ(luaL_loadbuffer(L, fits, std::strlen(fits), "=test"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
    EXPECT_EQ(lua_tonumber(L, 1), 100000);
    lua_close(L);
    EXPECT_EQ(alloc.mUsed, 0u);
}

TEST(TScriptStateTest, ThreadHooksAndAllocationFlag)
{
    // Static, so the lambdas can count without capturing anything.
    static int created = 0;
    static int freed = 0;
    lua_StateHooks hooks;
    hooks.threadcreated = [](lua_State*, lua_State* thread) {
        created++;
        thread->allocflag = 0;
    };
    hooks.threadfreed = [](lua_State*, lua_State*) { freed++; };
    lua_State* L = lua_openwith(&hooks);
    lua_newthread(L);
    lua_pop(L, 1);
    // The main thread is not reported to the hook, which was already set when the state opened, so
    // only the new coroutine counts.
    EXPECT_EQ(created, 1);
    // With the thread popped, nothing refers to it, and a threshold of zero collects within the
    // call. The freed count can therefore be checked on the next line.
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(freed, 1);
    lua_close(L);
}

// Closing releases what is still alive: strings of every size (the leak
// checker sees the rest) and threads, each reported freed.
TEST(TScriptStateTest, ClosingReleasesEverythingStillAlive)
{
    static int freed = 0;
    lua_StateHooks hooks;
    hooks.threadfreed = [](lua_State*, lua_State*) { freed++; };
    lua_State* L = lua_openwith(&hooks);
    luaL_openstandardlibs(L);
    // The global keeps these values reachable, so they are still alive when lua_close runs. The
    // one thread reported is the coroutine; the main thread is not counted.
    const char* script = "kept = {string.rep('s', 20), string.rep('m', 3000), string.rep('h', 3000000),"
                         " coroutine.create(function() end), {1, 2, 3}}";
    ASSERT_EQ(luaL_loadbuffer(L, script, std::strlen(script), "=test"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0);
    lua_close(L);
    EXPECT_EQ(freed, 1);
}

} // namespace

namespace {

TEST(TScriptStateTest, MemoryErrorOnAFirstKeyLeavesOtherEmptyTablesEmpty)
{
    TFailingAllocator alloc{1 << 30};
    lua_StateHooks hooks;
    hooks.allocf = TFailingAllocator::Alloc;
    hooks.ud = &alloc;
    lua_State* L = lua_openwith(&hooks);
    ASSERT_NE(L, nullptr);
    lua_newtable(L); // another empty table, at 1
    // Inside this function index 1 is the table passed as its argument, not the one at index 1
    // outside. The two tables must stay distinct: the write fails on one, and the other is
    // examined afterwards.
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushstring(L, "x");
        lua_pushnumber(L, 1);
        lua_rawset(L, 1);
        return 0;
    });
    lua_newtable(L);
    lua_pushstring(L, "x");
    lua_pop(L, 1); // the key is interned: only the table's growth can fail
    alloc.mLeft = 0;
    EXPECT_EQ(lua_pcall(L, 1, 0, 0), LUA_ERRMEM);
    // Restored before the state is used again, so the lookup cannot itself run out of memory.
    alloc.mLeft = 1 << 30;
    lua_pushstring(L, "x");
    // Reads the table that was never written to. A nil shows that the failed insertion left
    // nothing behind in what the empty tables share.
    lua_rawget(L, 1);
    EXPECT_TRUE(lua_isnil(L, -1)) << "the shared empty node kept the key";
    lua_close(L);
}

} // namespace
