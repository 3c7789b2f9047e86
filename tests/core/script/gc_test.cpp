// The collector: weak tables, finalizers, roots, and a randomized stress run.
#include "tests/core/script/runtimefixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/script/auxlib.h"
#include "core/script/state.h"
#include "core/script/stringtable.h"

namespace {

using TScriptGcTest = TScriptRuntimeTest;

TEST_F(TScriptGcTest, WeakTablesLoseOnlyCollectableEntries)
{
    EXPECT_EQ(Output("local w = setmetatable({}, {__mode = 'k'})"
                     " local keep = {} w[keep] = 1 w[{}] = 2 w['s'] = 3 w[L\"w\"] = 4 w[5] = 5"
                     " collectgarbage() local n = 0 for k, v in next, w do n = n + 1 end"
                     " print(n, w[keep], w.s, w[L\"w\"], w[5])"),
              "4\t1\t3\t4\t5\n");
    EXPECT_EQ(Output("local w = setmetatable({}, {__mode = 'v'})"
                     " local keep = {} w[1] = keep w[2] = {} w.x = {} w.s = 'str'"
                     " collectgarbage() print(w[1] == keep, w[2], w.x, w.s)"),
              "true\tnil\tnil\tstr\n");
    EXPECT_EQ(Output("local w = setmetatable({}, {__mode = 'kv'}) w[{}] = 1 w[1] = {}"
                     " collectgarbage() print(next(w))"),
              "nil\n");
    // A mode given as a wide string is ignored.
    EXPECT_EQ(Output("local w = setmetatable({}, {__mode = L\"k\"}) w[{}] = 1"
                     " collectgarbage() print(next(w) ~= nil)"),
              "true\n");
}

// Long arrays and a large string table live in blocks of their own that grow
// and shrink in place; what they hold must survive every move, and interned
// strings must stay unique while the table is rebuilt around freed places.
TEST_F(TScriptGcTest, LargeTablesAndStringTableKeepTheirContentsAcrossGrowth)
{
    EXPECT_EQ(Output("local t = {} for i = 1, 100000 do t[i] = 'k' .. i end"
                     " collectgarbage()"
                     " local ok = true for i = 1, 100000 do ok = ok and t[i] == 'k' .. i end"
                     " local s = 0 for i = 1, 100000, 1000 do s = s + string.len(t[i]) end"
                     " for i = 1, 100000, 2 do t[i] = nil end collectgarbage()"
                     " for i = 1, 100000, 2 do ok = ok and t[i] == nil and t[i + 1] == 'k' .. (i + 1) end"
                     " t = nil collectgarbage()"
                     " local again = {} for i = 1, 50000 do again[i] = 'k' .. i end"
                     " print(ok, s, again[49999] == 'k49999', gcinfo() < 16384)"),
              "true\t587\ttrue\ttrue\n");
}

// The string table is rebuilt in place when it grows or drops freed places,
// and anew when it shrinks: after each rebuild every string must be found
// again (the same string, not a second copy), also when the table is nearly
// full and its runs of places wrap around its end (about 90% of 8192 places
// here).
TEST_F(TScriptGcTest, StringTableRebuildsFindEveryString)
{
    constexpr int kCount = 7200;
    lua_newtable(L);
    // Keys are interned: each text enters the table as its key.
    std::vector<const char*> texts;
    for (int i = 1; i <= kCount; i++) {
        lua_pushstring(L, ("s" + std::to_string(i * 7919)).c_str());
        texts.push_back(lua_tostring(L, -1));
        lua_pushnumber(L, i);
        lua_rawset(L, 1);
    }
    auto findsAll = [&](int step) {
        for (int i = 1; i <= kCount; i += step) {
            if (luaS_new(L, ("s" + std::to_string(i * 7919)).c_str())->str() != texts[size_t(i - 1)])
                return false;
        }
        return true;
    };
    const stringtable& tb = G(L)->strt;
    const uint32_t live = tb.nuse;
    for (int size : {8192, 8192, 16384, 16384, 65536, 8192, 32768}) {
        luaS_resize(L, size);
        EXPECT_EQ(tb.size, size);
        EXPECT_EQ(tb.nuse, live);
        EXPECT_TRUE(findsAll(1)) << size;
    }
    // Every other string freed leaves freed places; a same-size rebuild drops them.
    for (int i = 2; i <= kCount; i += 2) {
        lua_pushstring(L, texts[size_t(i - 1)]);
        lua_pushnil(L);
        lua_rawset(L, 1);
    }
    lua_setgcthreshold(L, 0);
    ASSERT_GT(tb.ndead, 0u);
    luaS_resize(L, tb.size);
    EXPECT_EQ(tb.ndead, 0u);
    EXPECT_TRUE(findsAll(2));
    lua_settop(L, 0);
}

int gFinalized = 0;

int Finalize(lua_State*)
{
    gFinalized++;
    return 0;
}

// Pushes a userdata whose metatable finalizes it with Finalize.
void PushFinalizedUserdata(lua_State* L)
{
    lua_newuserdata(L, 8);
    lua_newtable(L);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, Finalize);
    lua_rawset(L, -3);
    lua_setmetatable(L, -2);
}

int CountUserdata(lua_State* L)
{
    int n = 0;
    for (GCObject* o = G(L)->rootudata; o; o = o->next)
        n++;
    return n;
}

TEST_F(TScriptGcTest, FinalizersRunOnceThenTheBlockIsFreed)
{
    gFinalized = 0;
    PushFinalizedUserdata(L);
    int live = CountUserdata(L);
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(gFinalized, 0) << "still reachable";
    lua_pop(L, 1);
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(gFinalized, 1);
    EXPECT_EQ(CountUserdata(L), live) << "kept for one more cycle";
    lua_setgcthreshold(L, 0);
    EXPECT_EQ(gFinalized, 1);
    EXPECT_EQ(CountUserdata(L), live - 1);
}

TEST_F(TScriptGcTest, PendingFinalizersRunAtClose)
{
    gFinalized = 0;
    PushFinalizedUserdata(L);
    lua_close(L);
    L = lua_open();
    EXPECT_EQ(gFinalized, 1);
}

// table.concat measures its pieces and then writes them: a collection it
// starts runs the finalizers first, so a finalizer that lengthens a piece is
// seen by both passes.
TEST_F(TScriptGcTest, FinalizerChangingATableBeforeItIsJoined)
{
    ASSERT_EQ(Run("t = {'a', 'b'} local p = newproxy(true)"
                  " getmetatable(p).__gc = function() t[1] = string.rep('x', 1000) end"),
              "");
    lua_getglobal(L, "table");
    lua_pushstring(L, "concat");
    lua_rawget(L, -2);
    lua_getglobal(L, "t");
    lua_pushstring(L, "");
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2); // a given range: no size lookup collects first
    G(L)->GCthreshold = 0;
    ASSERT_EQ(lua_pcall(L, 4, 1, 0), 0) << lua_tostring(L, -1);
    EXPECT_EQ(std::string(lua_tostring(L, -1), lua_strlen(L, -1)), std::string(1000, 'x') + "b");
}

// A state with an allocator of its own frees every string by itself. Made
// strings that later became keys sit on two lists until a sweep drops them
// from the list of strings not interned: each string is freed exactly once,
// by a collection or at close (the address checker sees any second free or
// late read, the leak checker any string left over).
TEST(TScriptGcOwnAllocatorTest, MadeStringsAreFreedOnceEach)
{
    struct Counter {
        size_t used = 0;
        static void* Alloc(void* ud, void* block, size_t oldsize, size_t newsize, int, int)
        {
            Counter* self = static_cast<Counter*>(ud);
            self->used = self->used - oldsize + newsize;
            if (newsize == 0) {
                std::free(block);
                return nullptr;
            }
            return std::realloc(block, newsize);
        }
    } counter;
    lua_State* L = OpenWithAllocator(Counter::Alloc, &counter);
    ASSERT_NE(L, nullptr);
    const char* script =
        "keys, values = {}, {}"
        " for i = 1, 300 do local s = 'm' .. i if math.mod(i, 3) == 0 then keys[s] = i else values[i] = s end end"
        " collectgarbage()"
        " for i = 3, 300, 6 do keys['m' .. i] = nil end"
        " for i = 1, 300, 2 do values[i] = nil end"
        " collectgarbage()"
        " for i = 1, 300 do keys[string.format('m%d', i)] = i end"
        " collectgarbage()"
        " made = {} for i = 1, 100 do made[i] = 'k' .. i end";
    ASSERT_EQ(luaL_loadbuffer(L, script, std::strlen(script), "=test"), 0);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
    lua_close(L);
    EXPECT_EQ(counter.used, 0u);
}

TEST_F(TScriptGcTest, PerTypeTablesAreRoots)
{
    for (int tag = 1; tag <= 10; tag++) {
        lua_gettypetable(L, tag);
        lua_pushstring(L, "mark");
        lua_pushnumber(L, tag);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    lua_pushstring(L, "_number");
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    lua_setgcthreshold(L, 0);
    lua_setgcthreshold(L, 0);
    for (int tag = 1; tag <= 10; tag++) {
        lua_gettypetable(L, tag);
        lua_pushstring(L, "mark");
        lua_rawget(L, -2);
        EXPECT_EQ(lua_tonumber(L, -1), tag);
        lua_pop(L, 2);
    }
}

// Random tables, strings, wide strings, userdata with finalizers, weak
// tables and cycles, under frequent collections. MQ_SCRIPT_STRESS_SECONDS
// makes it run longer by hand.
TEST_F(TScriptGcTest, RandomizedAllocationStress)
{
    const char* env = std::getenv("MQ_SCRIPT_STRESS_SECONDS");
    const double seconds = env ? std::atof(env) : 1.0;
    std::mt19937 rng(12345);
    lua_setgcthreshold(L, 0);
    const int baseline = lua_getgccount(L);
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    lua_newtable(L); // slot 1: the pool of live values
    lua_newtable(L); // slot 2: a weak-keyed table
    lua_newtable(L);
    lua_pushstring(L, "__mode");
    lua_pushstring(L, "kv");
    lua_rawset(L, -3);
    lua_setmetatable(L, 2);
    lua_pushstring(L, "__gc");
    lua_pushcfunction(L, Finalize);
    lua_newtable(L); // slot 3: a metatable with a finalizer
    lua_insert(L, 3);
    lua_rawset(L, 3);
    const int pool = 64;
    long rounds = 0;
    while (std::chrono::steady_clock::now() < until) {
        for (int step = 0; step < 2000; step++) {
            int slot = int(rng() % pool) + 1;
            switch (rng() % 8) {
            case 0:
                lua_newtable(L);
                break;
            case 1: {
                char text[32];
                std::snprintf(text, sizeof text, "s%u", unsigned(rng() % 5000));
                lua_pushstring(L, text);
                break;
            }
            case 2: {
                lua_WChar w[3] = {lua_WChar(rng()), lua_WChar(rng() % 7), 0};
                lua_pushwstring(L, w);
                break;
            }
            case 3:
                lua_newuserdata(L, rng() % 64);
                if (rng() % 2) {
                    lua_pushvalue(L, 3);
                    lua_setmetatable(L, -2);
                }
                break;
            case 4: // a cycle through two pool entries
                lua_rawgeti(L, 1, int(rng() % pool) + 1);
                if (lua_istable(L, -1)) {
                    lua_rawgeti(L, 1, slot);
                    lua_rawseti(L, -2, 1);
                }
                break;
            case 5: // into the weak table
                lua_rawgeti(L, 1, slot);
                lua_rawgeti(L, 1, int(rng() % pool) + 1);
                if (!lua_isnil(L, -2) && lua_type(L, -2) != LUA_TNUMBER)
                    lua_rawset(L, 2);
                else
                    lua_pop(L, 2);
                lua_pushnil(L);
                break;
            case 6:
                lua_pushnumber(L, double(rng()));
                break;
            default:
                lua_pushnil(L);
                break;
            }
            lua_rawseti(L, 1, slot);
            lua_settop(L, 3);
            if (rng() % 500 == 0)
                lua_setgcthreshold(L, 0);
        }
        rounds++;
    }
    EXPECT_GT(rounds, 0);
    // Once the pool is dropped, everything it held goes back, whatever the
    // duration: what remains is the string table and buffers.
    lua_settop(L, 0);
    lua_setgcthreshold(L, 0);
    lua_setgcthreshold(L, 0);
    EXPECT_LT(lua_getgccount(L), baseline + 64) << "kilobytes in use after the run";
}

} // namespace
