// Tables: array and hash parts, key kinds, traversal order and errors.
#include "tests/core/script/runtimefixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/script/auxlib.h"
#include "core/script/state.h"
#include "core/script/table.h"

namespace {

class TScriptTableTest : public TScriptRuntimeTest {
protected:
    // Runs source that returns a table and leaves it on the stack.
    Table* Build(const char* source)
    {
        EXPECT_EQ(Load(source), 0) << source;
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
        return hvalue(L->top - 1);
    }
};

TEST_F(TScriptTableTest, KeyKinds)
{
    EXPECT_EQ(Output("local t = {} t[L\"a\"] = 1 t['a'] = 2 t[1.0] = 3 t[1] = 4 t[1.5] = 5"
                     " print(t[L\"a\"], t.a, t[1], t[1.5], t[-0], t[0])"),
              "1\t2\t4\t5\tnil\tnil\n");
    EXPECT_EQ(Output("local t = {} t[0] = 'z' print(t[-0]) t[true] = 1 t[false] = 2 print(t[true], t[false])"), "z\n1\t2\n");
    // Number keys at and around the array part's bounds.
    EXPECT_EQ(Output("local t = {10, 20, 30} t[4] = 40 t[0.5] = 'f' t[-1] = 'm'"
                     " print(t[1], t[3], t[3.0], t[4], t[0], t[0.5], t[-1], t[1.5], t[0/0], t[4294967297], t[1e300])"),
              "10\t30\t30\t40\tnil\tf\tm\tnil\tnil\tnil\tnil\n");
}

TEST_F(TScriptTableTest, FillingInOrderUsesTheArrayPart)
{
    Table* t = Build("local t = {} for i = 1, 100 do t[i] = i end return t");
    EXPECT_GE(t->sizearray, 100);
    EXPECT_EQ(sizenode(t), 1);
    for (int i = 0; i < sizenode(t); i++)
        EXPECT_TRUE(ttisnil(&t->node[i].i_val));

    // Sparse keys stay in the hash part.
    lua_pop(L, 1);
    t = Build("local t = {} t[1000] = 1 t[2000] = 2 return t");
    EXPECT_EQ(t->sizearray, 0);
    EXPECT_EQ(sizenode(t), 4);
}

TEST_F(TScriptTableTest, RehashSizesFollowTheCounts)
{
    struct {
        const char* source;
        int sizearray;
        int nodes;
    } cases[] = {
        {"return {}", 0, 1},
        // Taking the last free node rebuilds at once, so the part doubles early.
        {"local t = {} t.x = 1 return t", 0, 2},
        {"local t = {} t.x = 1 t.y = 2 return t", 0, 4},
        {"local t = {} t.x = 1 t.y = 2 t.z = 3 return t", 0, 4},
        {"local t = {} t[1] = 1 t[2] = 2 t[3] = 3 return t", 4, 1},
        // More than half of 1..4 in use; 8 alone would leave 1..8 half empty.
        {"local t = {} t[1] = 1 t[3] = 1 t[4] = 1 t[8] = 1 return t", 4, 2},
    };
    for (const auto& c : cases) {
        Table* t = Build(c.source);
        EXPECT_EQ(t->sizearray, c.sizearray) << c.source;
        EXPECT_EQ(sizenode(t), c.nodes) << c.source;
        lua_pop(L, 1);
    }
}

TEST_F(TScriptTableTest, NextVisitsArrayThenHashNodes)
{
    Table* t = Build("return {10, 20, 30, x = 1}");
    std::vector<std::string> order;
    lua_pushnil(L);
    while (lua_next(L, -2)) {
        lua_pushvalue(L, -2);
        order.push_back(lua_tostring(L, -1));
        lua_pop(L, 2);
    }
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], "1");
    EXPECT_EQ(order[1], "2");
    EXPECT_EQ(order[2], "3");
    EXPECT_EQ(order[3], "x");
    (void)t;

    // Clearing fields while traversing is allowed; unknown keys are not.
    EXPECT_EQ(Output("local t = {a = 1, b = 2, c = 3, 1, 2} local n = 0"
                     " for k in next, t do t[k] = nil n = n + 1 end print(n, next(t))"),
              "5\tnil\n");
    EXPECT_EQ(Output("print(pcall(next, {a = 1}, 'zz'))"), "false\tinvalid key for `next'\n");
}

// A list that grows one element past its array part doubles the array part
// and leaves the hash part as it is, whether the element comes from a
// store, table.insert or a store at the count plus one. Integer keys the
// doubled part would take over from the hash part send the store through a
// rebuild, which moves them.
TEST_F(TScriptTableTest, AppendingDoublesTheArrayPartAlone)
{
    const char* appends[] = {
        "for i = 1, 100 do t[i] = i end",
        "for i = 1, 100 do table.insert(t, i) end",
        "for i = 1, 100 do t[table.getn(t) + 1] = i end",
    };
    for (const char* append : appends) {
        Table* t = Build("t = {x = 1, y = 2, z = 3} return t");
        const Node* nodes = t->node;
        ASSERT_EQ(Run(append), "") << append;
        EXPECT_EQ(t->sizearray, 128) << append;
        EXPECT_EQ(t->node, nodes) << append;
        EXPECT_EQ(sizenode(t), 4) << append;
        EXPECT_EQ(Output("local s = 0 for i = 1, 100 do s = s + t[i] end print(s, t.x, t.z, table.getn(t))"),
                  "5050\t1\t3\t100\n")
            << append;
        lua_pop(L, 1);
    }

    Table* t = Build("local t = {} t[1] = 'a' t[2] = 'b' t[4] = 'd' t[3] = 'c' return t");
    EXPECT_EQ(t->sizearray, 4);
    EXPECT_EQ(Output("local t = {} t[1] = 'a' t[2] = 'b' t[4] = 'd' t[3] = 'c' t.k = 'k'"
                     " local n = 0 for k, v in pairs(t) do n = n + 1 end print(n, t[1], t[2], t[3], t[4], t.k)"),
              "5\ta\tb\tc\td\tk\n");
}

// The count from 1 up to the first nil starts past the slots known to hold
// values; every way of storing nil below that point is seen.
TEST_F(TScriptTableTest, CountsSeeEveryNilStoredInTheList)
{
    struct {
        const char* clear;
        const char* count;
    } cases[] = {
        {"t[5] = nil", "4"},
        {"rawset(t, 5, nil)", "4"},
        {"table.sort(t, function(a, b) return a > b end) t[4] = nil", "3"},
        {"local k = 7 t[k] = nil", "6"},
        {"setmetatable(t, {__newindex = rawset}) t[2] = nil", "1"},
        {"t[5] = nil t[5] = 5", "10"},
        {"t[1] = nil", "0"},
        {"t[10] = nil t[11] = 11", "9"},
    };
    for (const auto& c : cases) {
        const std::string prefix = "t = {} for i = 1, 10 do t[i] = i end local before = table.getn(t) ";
        EXPECT_EQ(Output(prefix + c.clear + " print(before, table.getn(t))"), std::string("10\t") + c.count + "\n")
            << c.clear;
    }
    // Values of a weak list that the collector clears end the count too.
    EXPECT_EQ(Output("local t = setmetatable({}, {__mode = 'v'}) local keep = {}"
                     " for i = 1, 8 do t[i] = {} if i ~= 4 then keep[i] = t[i] end end"
                     " local before = table.getn(t) collectgarbage() print(before, table.getn(t))"),
              "8\t3\n");
}

// Hands out memory whose new bytes are never zero, so that a part of a table
// not cleared by the interpreter reads as garbage instead of nil.
void* JunkAllocator(void*, void* block, size_t oldsize, size_t newsize, int, int)
{
    if (newsize == 0) {
        std::free(block);
        return nullptr;
    }
    char* p = static_cast<char*>(std::realloc(block, newsize));
    if (p != nullptr && newsize > oldsize)
        std::memset(p + oldsize, 0x5a, newsize - oldsize);
    return p;
}

// New array slots and nodes are nil whatever memory they come from: fresh,
// grown, or given up by a shrink and taken again. The array here is large
// enough for the default allocator's own blocks; it shrinks to half when the
// first hash key rebuilds the table (100000 moves to the hash part, its old
// slot keeps its bytes) and grows back over the slots it gave up.
TEST(TScriptTableMemoryTest, NewSlotsAreNilAfterShrinkingAndGrowingAgain)
{
    const lua_Alloc allocators[] = {nullptr, JunkAllocator};
    for (lua_Alloc allocf : allocators) {
        lua_State* L = OpenWithAllocator(allocf, nullptr);
        ASSERT_NE(L, nullptr);
        auto run = [L](const char* source) {
            ASSERT_EQ(luaL_loadbuffer(L, source, std::strlen(source), "=test"), 0);
            ASSERT_EQ(lua_pcall(L, 0, 0, 0), 0) << lua_tostring(L, -1);
        };
        auto arraysize = [L] {
            lua_getglobal(L, "t");
            int size = hvalue(L->top - 1)->sizearray;
            lua_pop(L, 1);
            return size;
        };
        run("t = {} for i = 1, 131072 do t[i] = i end"
            " for i = 65537, 131072 do if i ~= 100000 then t[i] = nil end end t[1] = nil");
        EXPECT_EQ(arraysize(), 131072);
        run("t.x = true");
        EXPECT_EQ(arraysize(), 65536);
        run("t[100000] = nil for i = 65537, 65600 do t[i] = -i end");
        EXPECT_EQ(arraysize(), 131072);
        run("n = 0 for k, v in pairs(t) do n = n + 1 end"
            " x = {} for i = 1, 4096 do x[i] = 0 end for i = 1, 4096 do x['k' .. i] = i end"
            " m = 0 for k, v in pairs(x) do m = m + 1 end");
        for (const auto& [name, expected] : {std::pair{"n", 65600}, std::pair{"m", 8192}}) {
            lua_getglobal(L, name);
            EXPECT_EQ(lua_tonumber(L, -1), expected) << name;
            lua_pop(L, 1);
        }
        run("assert(t[65600] == -65600 and t[65601] == nil and t[100000] == nil and t[131072] == nil)");
        lua_close(L);
    }
}

// Strings made by running code are not interned when made, yet each must act
// as the one string of its text: equal to a literal, the same table key, the
// same place in a traversal. Each maker gives the text "ab".
TEST_F(TScriptTableTest, MadeStringsActAsTheStringOfTheirText)
{
    const char* makers[] = {
        "'a' .. 'b'",
        "string.sub('xaby', 2, 3)",
        "string.rep('ab', 1)",
        "string.format('%s%s', 'a', 'b')",
        "(string.gsub('xb', 'x', 'a'))",
        "(string.gsub('ab', '(a)(b)', '%1%2'))",
        "string.lower('AB')",
        "string.char(97, 98)",
        "table.concat({'a', 'b'})",
        "table.concat({'a', 'b'}, '', 1, 2)",
        "(string.gsub('xy', '%a+', function() return 'ab' end))",
        "({string.find('xab', '(ab)')})[3]",
        "string.gfind('ab', '%a+')()",
    };
    for (const char* maker : makers) {
        const std::string made = std::string("local made = ") + maker + " ";
        // Equality, raw and not, both ways round, and ordering.
        EXPECT_EQ(Output(made + "print(made == 'ab', 'ab' == made, made ~= 'ab', rawequal(made, 'ab'),"
                                " made == 'ba', made < 'ac', made <= 'ab', made == " + maker + ")"),
                  "true\ttrue\tfalse\ttrue\tfalse\ttrue\ttrue\ttrue\n")
            << maker;
        // A key made by code and one written in the source are one key, also
        // where the key's node is left with a nil value.
        EXPECT_EQ(Output(made + "local t = {ab = 1} t[made] = t[made] + 1 local u = {} u[made] = 'u'"
                                " local v = {ab = 1, cd = 2} v.ab = nil v[made] = 3"
                                " local n = 0 for k in pairs(v) do n = n + 1 end"
                                " print(t.ab, rawget(t, made), u.ab, u[" + maker + "], v.ab, n, next(t, made))"),
                  "2\t2\tu\tu\t3\t2\tnil\n")
            << maker;
    }
    // Made strings among themselves: of one length, the text decides, also
    // once one of them was hashed as a key.
    EXPECT_EQ(Output("local a, b, c = 'a' .. 'b', 'b' .. 'a', 'a' .. 'b' print(a == b, a == c, a < b, a ~= c)"
                     " local t = {} t[c] = 1 print(a == c, b == c, t[a], t[b])"),
              "false\ttrue\ttrue\tfalse\ntrue\tfalse\t1\tnil\n");
    // Numbers made into text by code.
    EXPECT_EQ(Output("local t = {['12'] = 'n', ['1.5'] = 'f'} local s = 1.5 .. ''"
                     " print(t[tostring(12)], t[12 .. ''], t[s], tostring(12) == '12', string.format('%d', 12) == '12')"),
              "n\tn\tf\ttrue\ttrue\n");
    // The same insertions give the same traversal, whichever kind the keys are.
    EXPECT_EQ(Output("local source = {'local b = {}'} for i = 1, 200 do source[i + 1] = 'b.k' .. i .. ' = ' .. i end"
                     " local b = loadstring(table.concat(source, ' ') .. ' return b')()"
                     " local a = {} for i = 1, 200 do a['k' .. i] = i end"
                     " collectgarbage()"
                     " local ka, kb = next(a), next(b) local same = true"
                     " while ka do same = same and ka == kb and a[ka] == b[kb] ka, kb = next(a, ka), next(b, kb) end"
                     " print(same, kb)"),
              "true\tnil\n");
}

// A key whose value became nil stays in its node, and its string may be
// freed: lookups, stores and traversals by a made string of the same text
// must pass such nodes without reading the freed text.
TEST_F(TScriptTableTest, MadeStringsPassNodesOfFreedKeys)
{
    EXPECT_EQ(Output("local t = {} for i = 1, 64 do t['key' .. i] = i end"
                     " for i = 1, 64 do t['key' .. i] = nil end"
                     " collectgarbage() collectgarbage()"
                     " local found = 0 for i = 1, 64 do if t['key' .. i] ~= nil then found = found + 1 end end"
                     " for i = 1, 64, 2 do t[string.format('key%d', i)] = -i end"
                     " local n, sum = 0, 0 for k, v in pairs(t) do n = n + 1 sum = sum + v end"
                     " print(found, n, sum, t.key63, pcall(next, t, 'key' .. 2))"),
              "0\t32\t-1024\t-63\tfalse\tinvalid key for `next'\n");
}

// A store by a made string whose text is the key of a node left with a nil
// value takes that node again: a second node with the same key would hide
// behind the first in lookups and traversals.
TEST_F(TScriptTableTest, MadeKeysTakeTheNodeLeftByTheirText)
{
    for (int count : {6, 12, 25}) {
        const std::string n = std::to_string(count);
        Table* t = Build(("local t = {} for i = 1, " + n + " do t['a' .. i] = i end"
                          " for i = 1, " + n + " do t['a' .. i] = nil end"
                          " for i = 1, " + n + " do t[string.format('a%d', i)] = -i end return t").c_str());
        std::vector<const GCObject*> keys;
        for (int i = 0; i < sizenode(t); i++) {
            if (ttisstring(&t->node[i].i_key))
                keys.push_back(t->node[i].i_key.value.gc);
        }
        std::sort(keys.begin(), keys.end());
        EXPECT_TRUE(std::adjacent_find(keys.begin(), keys.end()) == keys.end()) << count;
        lua_setglobal(L, "t");
        EXPECT_EQ(Output("local ok = true for i = 1, " + n +
                         " do ok = ok and t['a' .. i] == -i end print(ok)"),
                  "true\n")
            << count;
    }
}

int NewHugeTable(lua_State* L)
{
    luaH_new(L, 0, 25);
    return 0;
}

TEST_F(TScriptTableTest, Errors)
{
    lua_pushcfunction(L, NewHugeTable);
    ASSERT_EQ(lua_pcall(L, 0, 0, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "table overflow");
    EXPECT_EQ(Output("local t = {} print(pcall(rawset, t, nil, 1))"), "false\ttable index is nil\n");
}

} // namespace
