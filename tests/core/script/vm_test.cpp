// The virtual machine through script source: the dialect's operators,
// metamethods and per-type tables, calls, errors naming variables, and
// coroutines.
#include "tests/core/script/runtimefixture.h"

#include "core/script/state.h"

namespace {

struct TCase {
    const char* source;
    const char* expected; // printed output, or "error: " and the message
};

class TScriptVmTest : public TScriptRuntimeTest {
protected:
    void Check(const TCase* cases, size_t n)
    {
        for (size_t i = 0; i < n; i++)
            EXPECT_EQ(Output(cases[i].source), cases[i].expected) << cases[i].source;
    }
};

TEST_F(TScriptVmTest, BitOperatorsAndExclusiveOr)
{
    const TCase cases[] = {
        {"print(5 & 3, 5 | 3, 1 << 31, -1 >> 28, 1 << 33)", "1\t7\t2147483648\t15\t2\n"},
        {"print(-1.9 & 255, 6 ^ 3, 2 ^ 0.5, 5 ^ 3)", "255\t5\t2\t6\n"},
        {"print(1 << 32, 2.9 & 3, -2.9 & 255, 0xFFFFFFFF & -1)", "1\t2\t254\t4294967295\n"},
        // Out-of-range and not-a-number operands truncate to a zero low word.
        {"print(1e300 | 0, (0/0) | 1, -1e300 & 7)", "0\t1\t0\n"},
        {"print(1 + 2 & 3, 1 | 2 & 3)", "3\t3\n"},
        {"local s = '5' print(s & 1)", "error: test:1: attempt to perform arithmetic on a number value"},
        {"local x = 7 print(x & '3')", "error: test:1: attempt to perform arithmetic on a string value"},
        {"local t = {} print(t | 1)", "error: test:1: attempt to perform arithmetic on local `t' (a table value)"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, PowerOfConvertedNumbersGoesThroughTheGlobal)
{
    const TCase cases[] = {
        {"print('2' ^ 3, 2 ^ '3', 2 ^ 3)", "8\t8\t1\n"},
        {"__pow = nil print('2' ^ 3)", "error: test:1: `__pow' (`^' operator) is not a function"},
        {"local t = setmetatable({}, {__pow = function(a, b) return 'p' end}) print(t ^ 1)", "p\n"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, ConcatenationKeepsNarrowAndWideApart)
{
    const TCase cases[] = {
        {"print('a' .. 1, L\"x\" == 'x')", "a1\tfalse\n"},
        {"print(L\"a\" .. 1, 1 .. L\"b\" .. 2)", "L\"a1\"\tL\"1b2\"\n"},
        {"print(1 .. 2)", "12\n"},
        {"local w = L\"a\" print(w .. 'b')", "error: test:1: attempt to concatenate a string value"},
        {"local w = L\"a\" print('b' .. w)", "error: test:1: attempt to concatenate local `w' (a wstring value)"},
        {"local t = {} print(L\"a\" .. t)", "error: test:1: attempt to concatenate local `t' (a table value)"},
        {"local t = setmetatable({}, {__concat = function(a, b) return 'c' end}) print(t .. 'x', nil .. t)", "c\tc\n"},
        // A string's per-type table stands in for its metamethod, so the
        // table's is never consulted.
        {"local t = setmetatable({}, {__concat = function(a, b) return 'c' end}) print('x' .. t)",
         "error: test:1: attempt to concatenate local `t' (a table value)"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, NumbersJoinAsTheirText)
{
    const TCase cases[] = {
        {"local x, y, z = 7, 2.5, 0 print('k' .. x .. '=' .. y .. ';' .. -3 .. 1 / 3 .. 1e100 .. -z)",
         "k7=2.5;-30.333333333333331e+100-0\n"},
        {"local a = 1 .. 2 .. 3 print(a, type(a), a == '123')", "123\tstring\ttrue\n"},
        {"local e = '' print(5 .. e, type(5 .. e), e .. 5)", "5\tstring\t5\n"},
        {"print(L\"a\" .. 1.5 .. L\"b\" .. -2 .. 10)", "L\"a1.5b-210\"\n"},
        // A value that does not join splits the run; the metamethod sees the
        // joined text on its right and a number on its left as text.
        {"local t = setmetatable({}, {__concat = function(a, b) return type(a) .. '+' .. b end})"
         " print('a' .. 1 .. t .. 2 .. 'b', t .. 5)",
         "a1table+2b\ttable+5\n"},
        {"local t = setmetatable({}, {__concat = function(a, b) return 'c' end}) print(5 .. t)",
         "error: test:1: attempt to concatenate local `t' (a table value)"},
        {"local n = 4 print(n .. n .. n .. n .. 'x' .. n * 1000000)", "4444x4000000\n"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, MetamethodsAndPerTypeTables)
{
    const TCase cases[] = {
        {"local t = setmetatable({}, {__add = function(a, b) return 42 end}) print(t + 1)", "42\n"},
        {"local t = setmetatable({}, {__add = function(a, b) return 42 end}) print(1 + t)",
         "error: test:1: attempt to perform arithmetic on local `t' (a table value)"},
        {"print(('abc'):len(), ('abc').len == string.len)", "3\ttrue\n"},
        {"local b = true print(b.x, (5).y)", "nil\tnil\n"},
        {"local a print(a.x)", "error: test:1: attempt to index local `a' (a nil value)"},
        {"print(L\"a\" < L\"b\")", "error: test:1: attempt to call a table value"},
        {"print(1 < 'x')", "error: test:1: attempt to compare number with string"},
        {"print({} < {})", "error: test:1: attempt to compare two table values"},
        {"print('a' < 'b', 'b' <= 'a', 'a\\0b' < 'a\\0c', 'a' < 'a\\0')", "true\tfalse\ttrue\ttrue\n"},
        {"local mt = {__lt = function(a, b) return true end} local a, b = setmetatable({}, mt), setmetatable({}, mt)"
         " print(a < b, a <= b, a > b)",
         "true\tfalse\ttrue\n"},
        {"local e = function(a, b) return true end local a = setmetatable({}, {__eq = e}) local b = setmetatable({}, {__eq = e})"
         " local c = setmetatable({}, {__eq = function() return true end}) print(a == b, a == c, a ~= b)",
         "true\tfalse\tfalse\n"},
        {"local t = setmetatable({}, {__newindex = function(t, k, v) rawset(t, k, v * 2) end}) t.a = 2 t.a = 5 print(t.a)", "5\n"},
        {"local t = setmetatable({}, {__index = {x = 1}}) print(t.x, t.y)", "1\tnil\n"},
        {"local mt = {} local t = setmetatable({}, mt) local a = t.x mt.__index = {x = 7} print(a, t.x)", "nil\t7\n"},
        {"local mt = {__index = {x = 1}} local t = setmetatable({}, mt) print(t.x) mt.__index = nil print(t.x)"
         " mt.__index = {x = 2} print(t.x)",
         "1\nnil\n2\n"},
        {"local log = {} local t = setmetatable({a = 1}, {__newindex = function(t, k, v) table.insert(log, k) rawset(t, k, v) end})"
         " t.a = 2 t.a = nil t.a = 3 t.b = 4 print(t.a, t.b, table.concat(log, ','))",
         "3\t4\ta,b\n"},
        // Holes in the array part and keys past it are read through __index.
        {"local t = setmetatable({1, nil, 3}, {__index = function(t, k) return 'i' .. k end})"
         " local r = '' for i = 0, 4 do r = r .. tostring(t[i]) .. ' ' end print(r .. t[1.5])",
         "i0 1 i2 3 i4 i1.5\n"},
        // An emptied slot, in the array part or the hash part, is filled
        // through __newindex again; a slot holding a value is replaced.
        {"local log = '' local t = setmetatable({1, 2, 3}, {__newindex = function(t, k, v) log = log .. k rawset(t, k, v * 10) end})"
         " t[2] = nil t[2] = 5 t[3] = 7 t[4] = 6 t.a = 1 t.a = nil t.a = 2 print(t[2], t[3], t[4], t.a, log)",
         "50\t7\t60\t20\t24aa\n"},
        // A __newindex given after the array part was filled applies to its
        // empty slots from then on.
        {"local mt = {} local t = setmetatable({1, nil}, mt) t[2] = 2"
         " mt.__newindex = function(t, k, v) rawset(t, k, -v) end t[2] = nil t[2] = 3 t[1] = 4 print(t[1], t[2])",
         "4\t-3\n"},
        {"local base = {f = function(self) return self.v end} local mid = setmetatable({}, {__index = base})"
         " local obj = setmetatable({v = 5}, {__index = mid}) print(obj:f(), obj[1], obj.f == base.f)",
         "5\tnil\ttrue\n"},
        {"local C = {} C.__index = C function C:get() return self.v end local o = setmetatable({v = 3}, C)"
         " print(o:get()) o.get = function() return 'own' end print(o:get()) o.get = nil C.get = false"
         " print(pcall(function() return o:get() end))",
         "3\nown\nfalse\ttest:1: attempt to call method `get' (a boolean value)\n"},
        {"local mt = {} local o = setmetatable({}, mt) print(pcall(function() return o:f() end))"
         " mt.__index = {f = function() return 'late' end} print(o:f())"
         " mt.__index = function(t, k) return function() return k end end print(o:g())",
         "false\ttest:1: attempt to call method `f' (a nil value)\nlate\ng\n"},
        // Two classes with the same method names (which collide in small
        // tables), called from fixed places while one class grows, loses a
        // method, shrinks again and gets it back.
        {"local A, B = {}, {} A.__index = A B.__index = B local a, b = setmetatable({}, A), setmetatable({}, B)"
         " for _, c in ipairs({A, B}) do local tag = c == A and 'a' or 'b'"
         "  c.add = function() return tag .. 'add' end c.get = function() return tag .. 'get' end"
         "  c.new = function() return tag .. 'new' end end"
         " local function calls() return a:add() .. a:get() .. a:new() .. b:add() .. b:get() .. b:new() end"
         " print(calls()) for i = 1, 40 do A['x' .. i] = i end print(calls())"
         " A.get = nil B.new = function() return 'B2' end print(pcall(calls))"
         " for i = 1, 40 do A['x' .. i] = nil end A.get = function() return 'again' end print(calls())",
         "aaddagetanewbaddbgetbnew\naaddagetanewbaddbgetbnew\n"
         "false\ttest:1: attempt to call method `get' (a nil value)\naaddagainanewbaddbgetB2\n"},
        {"local t = setmetatable({}, {__call = function(self, a) return a + 1 end}) print(t(41))", "42\n"},
        {"local t = setmetatable({}, {__unm = function(a) return 'neg' end}) print(-t, -'2')", "neg\t-2\n"},
        {"local t = {} setmetatable(t, {__index = t}) print(t.x)", "error: test:1: loop in gettable"},
        {"local t = {} t[nil] = 1", "error: test:1: table index is nil"},
        {"local t = {} t[0/0] = 1", "error: test:1: table index is NaN"},
        {"local s = 'x' s.y = 1 print(string.y)", "1\n"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, NumberComparisons)
{
    const TCase cases[] = {
        // Not-a-number is unordered and unequal to everything, itself
        // included, in expressions and in conditions alike.
        {"local n = 0/0 print(n < n, n <= n, n == n, n ~= n, n > 1, 1 >= n, n == 1)",
         "false\tfalse\tfalse\ttrue\tfalse\tfalse\tfalse\n"},
        {"local n, r = 0/0, '' if n < 1 then r = r .. 'a' end if not (n >= 1) then r = r .. 'b' end"
         " if n ~= n then r = r .. 'c' end if n <= n then r = r .. 'd' end print(r)",
         "bc\n"},
        {"local z, m = 0, -1 * 0 print(z == m, z < m, m <= z, 1/0 > 1e308, -1/0 < -1e308, 2 < 3, 3 <= 3, 3 < 3)",
         "true\tfalse\ttrue\ttrue\ttrue\ttrue\ttrue\tfalse\n"},
        // A number never equals a string, and the other kinds keep their rules.
        {"local one = 1 print(one == '1', '1' == one, one ~= '1', 'a' == 'a', nil == false)",
         "false\tfalse\ttrue\ttrue\tfalse\n"},
        {"local x = 1 print(x < '2')", "error: test:1: attempt to compare number with string"},
        {"local x = 1 print('2' <= x)", "error: test:1: attempt to compare string with number"},
    };
    Check(cases, std::size(cases));
}

// Constant keys, number constants and register operands run in forms of
// their own; every other kind of operand still takes the general rules.
TEST_F(TScriptVmTest, OperandFormsMeetingOtherKinds)
{
    const TCase cases[] = {
        {"local a, b = '3', 4 print(a + b, a - b, a * b, a / b)", "7\t-1\t12\t0.75\n"},
        {"local x, n = 5, 0/0 print(x > 1, x >= 5, x > 5, n > 1, n >= 1, x < n)",
         "true\ttrue\tfalse\tfalse\tfalse\tfalse\n"},
        {"local a, b = '10', '9' print(a < b, a <= b, a > b, b >= a)", "true\ttrue\tfalse\ttrue\n"},
        {"local s = '5' print(s > 1)", "error: test:1: attempt to compare number with string"},
        {"local a, b = 1, '2' print(a <= b)", "error: test:1: attempt to compare number with string"},
        {"local a, b = {}, 2 print(a * b)", "error: test:1: attempt to perform arithmetic on local `a' (a table value)"},
        {"local s = '10' print(s + 1, s - 1, s * 2, s / 4)", "11\t9\t20\t2.5\n"},
        {"local t = setmetatable({}, {__sub = function(a, b) return b end}) print(t - 5)", "5\n"},
        {"local n print(n * 2)", "error: test:1: attempt to perform arithmetic on local `n' (a nil value)"},
        {"local s, n = '1', 0/0 print(s == 1, s ~= 1, n == 1, n < 1, n <= 1)", "false\ttrue\tfalse\tfalse\tfalse\n"},
        {"local s = '1' print(s < 2)", "error: test:1: attempt to compare string with number"},
        {"local t = setmetatable({}, {__le = function() return true end}) print(t <= 1)",
         "error: test:1: attempt to compare table with number"},
        {"local n = 5 n.x = 1 print(n.x, (6).x)", "1\t1\n"},
        {"local b b.x = 1", "error: test:1: attempt to index local `b' (a nil value)"},
        {"local t = {} print(t.x.y)", "error: test:1: attempt to index field `x' (a nil value)"},
        {"local s = 'abc' print(s.len == string.len, s:upper())", "true\tABC\n"},
        {"local t = {x = 1} t.x = nil t.x = 2 print(t.x)", "2\n"},
    };
    Check(cases, std::size(cases));
}

// Operands at the far ends of their fields: the last constant an RK operand
// can name (261, in B and in C), constants and globals past the RK range,
// the highest registers of a frame, and jumps longer than one operand field.
TEST_F(TScriptVmTest, OperandsAtTheEndsOfTheirFields)
{
    // Assignments of 1..n make the constants 0..n-1; what the script
    // mentions next takes the constants from n on.
    auto constants = [](int n) {
        std::string text = "local a\n";
        for (int i = 1; i <= n; ++i)
            text += "a = " + std::to_string(i) + "\n";
        return text;
    };
    EXPECT_EQ(Output(constants(261) + "local b, c = a + 0.5, 0.5 - a print(b, c, a < 0.5, 0.5 < a, a <= 0.5, 0.5 <= a)"),
              "261.5\t-260.5\tfalse\ttrue\tfalse\ttrue\n");
    EXPECT_EQ(Output(constants(261) + "local t = {} t.k = function(self, x) return x + a end print(t:k(1), t.k(t, 2))"),
              "262\t263\n");
    EXPECT_EQ(Output(constants(600) + "local t = {x = 0.25} print(a + 0.25, t.x, t.y)"), "600.25\t0.25\tnil\n");

    std::string locals = "local v1";
    for (int i = 2; i <= 200; ++i)
        locals += ", v" + std::to_string(i);
    locals += " = 1";
    for (int i = 2; i <= 200; ++i)
        locals += ", " + std::to_string(i);
    EXPECT_EQ(Output(locals + " print(v200 - v199, v199 * v200, v200 < v1, ({v200})[1])"), "1\t39800\tfalse\t200\n");

    std::string body;
    for (int i = 0; i < 400; ++i)
        body += "s = s + 1 ";
    EXPECT_EQ(Output("local s, n = 0, 0 for i = 1, 3 do " + body + "end"
                     " while n < 2 do n = n + 1 " + body + "end"
                     " if s < 0 then " + body + "end print(s, n)"),
              "2000\t2\n");
}

// A metatable keeps where its __index sits: replacing, removing and
// re-adding it, a new key taking its node, and a rebuilt node part must all
// show through to methods and inherited fields at once.
TEST_F(TScriptVmTest, InheritanceFollowsChangesToTheMetatable)
{
    const std::string classes = "local A = {f = function() return 'a' end, v = 'a'}"
                                " local B = {f = function() return 'b' end, v = 'b'}"
                                " local mt = {__index = A} local o = setmetatable({}, mt)"
                                " local function show() return pcall(function() return o:f() .. o.v end) end"
                                " print(show()) ";
    const TCase changes[] = {
        {"mt.__index = B print(show())", "true\taa\ntrue\tbb\n"},
        {"mt.__index = nil print(o.v, show())",
         "true\taa\nnil\tfalse\ttest:1: attempt to call method `f' (a nil value)\n"},
        {"mt.__index = nil print(o.v) mt.__index = B print(show())", "true\taa\nnil\ntrue\tbb\n"},
        // The only node of the metatable, left with a nil value, goes to the
        // next key stored.
        {"mt.__index = nil mt.other = B print(o.v, rawget(mt, 'other') == B)", "true\taa\nnil\ttrue\n"},
        {"for i = 1, 100 do mt['k' .. i] = i end print(show()) mt.__index = B print(show())",
         "true\taa\ntrue\taa\ntrue\tbb\n"},
        {"mt.__index = function(t, k) return k == 'f' and function() return k end or k end print(show())",
         "true\taa\ntrue\tfv\n"},
        {"A.f = nil B.f = function() return 'c' end setmetatable(A, {__index = B}) print(show())",
         "true\taa\ntrue\tca\n"},
    };
    for (const TCase& change : changes)
        EXPECT_EQ(Output(classes + change.source), change.expected) << change.source;
}

// A call site keeps where it found its method last; every change to the
// class or the object must still be seen by the next call from that site.
TEST_F(TScriptVmTest, MethodCallsFollowChangesToTheClass)
{
    const std::string classes = "local A = {f = function() return 'a' end}"
                                " local o = setmetatable({}, {__index = A})"
                                " local function show() return pcall(function() return o:f() end) end"
                                " print(show()) ";
    const TCase changes[] = {
        {"A.f = function() return 'x' end print(show())", "true\ta\ntrue\tx\n"},
        {"A.f = nil print(show())", "true\ta\nfalse\ttest:1: attempt to call method `f' (a nil value)\n"},
        {"A.f = nil A.g = 1 A.f = function() return 'y' end print(show())", "true\ta\ntrue\ty\n"},
        {"o.f = function() return 'own' end print(show()) o.f = nil print(show())", "true\ta\ntrue\town\ntrue\ta\n"},
        // The object's own method is found however it got there and after
        // its nodes are rebuilt; many other keys do not hide the class's.
        {"rawset(o, 'f', function() return 'raw' end) print(show())", "true\ta\ntrue\traw\n"},
        {"o.f = function() return 'own' end for i = 1, 60 do o['k' .. i] = i end print(show())",
         "true\ta\ntrue\town\n"},
        {"for i = 1, 200 do o['k' .. i] = i end print(show()) o.f = function() return 'own' end print(show())",
         "true\ta\ntrue\ta\ntrue\town\n"},
        {"o = setmetatable({f = function() return 'made' end}, getmetatable(o)) print(show())", "true\ta\ntrue\tmade\n"},
        // Each new key may move the method's node or rebuild the nodes.
        {"local same = true for i = 1, 60 do A['k' .. i] = i local ok, r = show() same = same and r == 'a' end print(same)",
         "true\ta\ntrue\n"},
        {"for i = 1, 60 do A['k' .. i] = i end A.f = function() return 'moved' end print(show())",
         "true\ta\ntrue\tmoved\n"},
        {"A = {f = function() return 'new' end} setmetatable(o, {__index = A}) collectgarbage() print(show())",
         "true\ta\ntrue\tnew\n"},
        // Two classes through one site, turn by turn.
        {"local B = {f = function() return 'b' end} local p = setmetatable({}, {__index = B})"
         " local s = '' for _, x in ipairs({o, p, o, p}) do s = s .. x:f() end print(s)",
         "true\ta\nabab\n"},
    };
    for (const TCase& change : changes)
        EXPECT_EQ(Output(classes + change.source), change.expected) << change.source;
}

// t.k = t.k + n and t.k = x + y store in place while the field holds a value
// (a number, for the first); anything else must run as the read, the
// addition and the write they are.
TEST_F(TScriptVmTest, FieldsStoredFromAdditions)
{
    const TCase cases[] = {
        {"local t = {n = 1} for i = 1, 3 do t.n = t.n + 0.5 end print(t.n)", "2.5\n"},
        // The sum is also the local it was assigned to.
        {"local t = {n = 1} local x = t.n + 1 t.n = x print(x, t.n)", "2\t2\n"},
        {"local t = {n = '4'} t.n = t.n + 1 print(t.n, type(t.n))", "5\tnumber\n"},
        {"local t = {n = setmetatable({}, {__add = function() return 'added' end})} t.n = t.n + 1 print(t.n)",
         "added\n"},
        {"local c = {n = 5} local t = setmetatable({}, {__index = c}) t.n = t.n + 1 print(t.n, c.n)", "6\t5\n"},
        {"local t = setmetatable({}, {__index = function() return 10 end,"
         " __newindex = function(t, k, v) rawset(t, k, v * 2) end}) t.n = t.n + 1 print(t.n)",
         "22\n"},
        {"local t = {}\nt.n = t.n + 1", "error: test:2: attempt to perform arithmetic on field `n' (a nil value)"},
        {"local t\nt.n = t.n + 1", "error: test:2: attempt to index local `t' (a nil value)"},
        {"local t, x, y = {n = 0}, 2, 3 local s = x + y t.n = s print(s, t.n)", "5\t5\n"},
        {"local t, x = {}, 1 t.n = x + x print(t.n)", "2\n"},
        {"local t, a, b = {n = 0}, '1', 2 t.n = a + b print(t.n)", "3\n"},
        {"local v = setmetatable({}, {__add = function() return 'sum' end}) local t = {n = 0} t.n = v + v print(t.n)",
         "sum\n"},
        {"local t = setmetatable({}, {__newindex = function(t, k, v) rawset(t, k, v * 10) end}) local x = 1"
         " t.n = x + x print(t.n)",
         "20\n"},
        {"local t, x\nt.n = x + x", "error: test:2: attempt to perform arithmetic on local `x' (a nil value)"},
        {"local t, x = nil, 1\nt.n = x + x", "error: test:2: attempt to index local `t' (a nil value)"},
    };
    Check(cases, std::size(cases));
}

// Two fields of one table read in a row are read at once when both hold
// values; a field found through a metamethod, a missing one, an error or a
// register the first read replaces must give what two reads give.
TEST_F(TScriptVmTest, FieldsReadInPairs)
{
    const TCase cases[] = {
        {"local t = {a = 1, b = 2} local x, y = t.a, t.b print(x, y)", "1\t2\n"},
        {"local t = {a = 1} local x, y = t.a, t.b print(x, y)", "1\tnil\n"},
        {"local t = setmetatable({a = 1}, {__index = {b = 'inherited'}}) local x, y = t.a, t.b print(x, y)",
         "1\tinherited\n"},
        {"local t = setmetatable({b = 2}, {__index = function(t, k) return k .. '!' end}) local x, y = t.a, t.b"
         " print(x, y)",
         "a!\t2\n"},
        {"local t = {a = 1, b = 2} local x = t.a x = t.b print(x)", "2\n"},
        // The second read replaces the table; the first replaces it before
        // the second reads it.
        {"local t = {a = 1, b = {a = 5}} local x = t.a t = t.b print(x, t.a)", "1\t5\n"},
        {"local t = {a = {b = 3}, b = 4} t = t.a local y = t.b print(y)", "3\n"},
        {"local o = {x = 0, y = 0, z = 0} for i = 1, 3 do o.x = o.x + 1 o.y = o.y + o.x o.z = o.y - o.z end"
         " print(o.x, o.y, o.z)",
         "3\t6\t4\n"},
        {"local t = {a = 1, b = 2} local x = t.a t.b = t.b + 1 print(x, t.b)", "1\t3\n"},
        {"local n\nlocal x, y = n.a, n.b", "error: test:2: attempt to index local `n' (a nil value)"},
        {"local t = {a = 1}\nlocal x, y = t.a, t.b.c", "error: test:2: attempt to index field `b' (a nil value)"},
    };
    Check(cases, std::size(cases));
}

// A library function's read (math.mod) is done at once while the global
// is a table holding the field; every other case must read as two steps.
// The cases change a global of their own, which each sets up anew.
TEST_F(TScriptVmTest, LibraryFieldsFollowTheirGlobal)
{
    EXPECT_EQ(Run("lib = nil\nlocal x = 1\nreturn lib.mod(x, 2)", "=game"),
              "game:3: attempt to index global `lib' (a nil value)");
    const TCase cases[] = {
        {"print(math.mod(7, 3), string.len('abc'), math.nope)", "1\t3\tnil\n"},
        {"lib = math local s = '' for i = 1, 3 do s = s .. lib.mod(i, 2) lib = {mod = function() return 'x' end} end"
         " print(s)",
         "1xx\n"},
        {"lib = {mod = math.mod} local f = function() return lib.mod(7, 3) end print(f()) lib.mod = nil print(pcall(f))",
         "1\nfalse\ttest:1: attempt to call field `mod' (a nil value)\n"},
        {"local n = 5 n.twice = 'number' lib = 3 print(lib.twice)", "number\n"},
        // The global read into a variable indexed next is not the table indexed.
        {"lib = {mod = 'global'} local t = {mod = 'local'} local x = lib x = t.mod print(x)", "local\n"},
        {"lib = setmetatable({}, {__index = function(t, k) return k .. '!' end}) print(lib.mod)", "mod!\n"},
        {"local n = 0 setfenv(1, setmetatable({}, {__index = function(t, k) n = n + 1 return _G[k] end}))"
         " local m = math.mod(7, 4) print(n, m)",
         "2\t3\n"},
    };
    Check(cases, std::size(cases));
}

// The math library's numeric functions called with numbers give what their
// C calls give, for every count of results taken; other arguments and
// counts still meet the checks and their messages.
TEST_F(TScriptVmTest, NumericLibraryCalls)
{
    const TCase cases[] = {
        {"math.floor(1.5) print('none')", "none\n"},
        {"local x = math.mod(7, 3) print(x)", "1\n"},
        {"local a, b = math.floor(2.5) print(a, b)", "2\tnil\n"},
        {"do local x, y, z = 1, 2, 3 end local a, b, c = math.mod(-7, 3) print(a, b, c)", "-1\tnil\tnil\n"},
        {"print(math.mod(7, 3), math.mod(8, 3))", "1\t2\n"},
        {"local function n(...) return arg.n end print(n(math.mod(5, 3)), n(math.abs(-1), math.abs(-2)))", "1\t2\n"},
        {"local t = {math.abs(-3)} print(table.getn(t), t[1])", "1\t3\n"},
        {"print(math.mod(unpack({7, 3})), math.mod(unpack({7, 3, 9})), math.floor(2.5, 'x'))", "1\t1\t2\n"},
        {"print(math.floor('2.5'), math.mod('7', 3), math.mod(7, '3'))", "2\t1\t1\n"},
        {"print(math.max(1, 2), math.deg(math.pi), math.rad(180), math.pow(2, 10), 2 ^ '3')",
         "2\t180\t3.1415926535898\t1024\t8\n"},
        {"print(math.min(3, 1), math.max(3, 1), math.min(2, 1, 0), math.max(1, 5, 2))", "1\t3\t0\t5\n"},
        // With a NaN the order of the arguments decides.
        {"local nan = 0 / 0 print(math.max(nan, 1) ~= math.max(nan, 1), math.min(1, nan), math.max(1, nan))",
         "true\t1\t1\n"},
        {"math.max(1, 'x')", "error: test:1: bad argument #2 to `max' (number expected, got string)"},
        {"math.floor = function() return 'replaced' end print(math.floor(1))", "replaced\n"},
        {"math.mod(7)", "error: test:1: bad argument #2 to `mod' (number expected, got no value)"},
        {"local x\nx = math.abs(x)", "error: test:2: bad argument #1 to `abs' (number expected, got nil)"},
        {"math.sqrt({})", "error: test:1: bad argument #1 to `sqrt' (number expected, got table)"},
        // At the depth where a C call's record no longer fits, the numeric
        // call overflows as any other C call does.
        {"local depth local function f(n) math.floor(n) depth = n return 1 + f(n + 1) end"
         " local function g(n) type(n) depth = n return 1 + g(n + 1) end"
         " print(pcall(f, 1)) local df = depth print(pcall(g, 1)) print(df == depth)",
         "false\ttest:1: stack overflow\nfalse\ttest:1: stack overflow\ntrue\n"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, TablesShareThePerTypeTableAsMetatable)
{
    EXPECT_EQ(Output("getmetatable({}).__index = function(t, k) return k .. '!' end print(({}).hi, rawget({}, 'hi'))"
                     " local own = setmetatable({}, {}) print(own.hi)"),
              "hi!\tnil\nnil\n");
}

TEST_F(TScriptVmTest, ErrorsNameVariablesAndLines)
{
    EXPECT_EQ(Run("local x = 1\n\nf()", "=game"), "game:3: attempt to call global `f' (a nil value)");
    const TCase cases[] = {
        {"local t = {} t.a.b = 1", "error: test:1: attempt to index field `a' (a nil value)"},
        {"local t = {} t:m()", "error: test:1: attempt to call method `m' (a nil value)"},
        {"local up local function f() return up.x end f()", "error: test:1: attempt to index a nil value"},
        // The loop's set-up subtracts the step first, so a bad initial value
        // or step fails as arithmetic; the limit is checked by the loop itself.
        {"for i = 'a', 2 do end", "error: test:1: attempt to perform arithmetic on a string value"},
        {"for i = 1, {} do end", "error: test:1: `for' limit must be a number"},
        {"for i = 1, 2, {} do end", "error: test:1: attempt to perform arithmetic on a table value"},
        {"for i = 1, '3' do print(i) end", "1\n2\n3\n"},
        // Called through an upvalue, a function is named by the global that holds it.
        {"local up = tonumber local function h() local x = up() end h()",
         "error: test:1: bad argument #1 to `tonumber' (value expected)"},
        {"local t = {f = tonumber} t.f()", "error: test:1: bad argument #1 to `f' (value expected)"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, CallsVarargsAndUpvalues)
{
    const TCase cases[] = {
        {"local function f(a, ...) print(a, arg.n, arg[1], arg[3]) end f(0, 1, 2, 3)", "0\t3\t1\t3\n"},
        {"local function f(a, b) print(a, b) end f(1)", "1\tnil\n"},
        {"local function f() return 1, 2, 3 end local a, b, c, d = f() print(a, b, c, d) print(f())", "1\t2\t3\tnil\n1\t2\t3\n"},
        {"local function count(n) if n == 0 then return 'done' end return count(n - 1) end print(count(100000))", "done\n"},
        {"local set, get do local v = 1 set = function(x) v = x end get = function() return v end"
         " set(5) print(get()) end set(7) print(get())",
         "5\n7\n"},
        {"local fs = {} for i = 1, 3 do local j = i fs[i] = function() j = j + 10 return j end end print(fs[1](), fs[1](), fs[3]())",
         "11\t21\t13\n"},
        {"local t = {} for k, v in {10, 20, x = 1} do t[k] = v end print(t[1], t[2], t.x)", "10\t20\t1\n"},
        // Returning, of one value or none, closes the locals a closure took,
        // also when it took an upvalue of the enclosing function first.
        {"local up = 1 local function make(n) local x = n return function() return up + x end end"
         " local function keep(t, n) local y = n t[1] = function() return up + y end end"
         " local function clobber(a, b, c, d) return a end"
         " local function run() local g = make(10) clobber(7, 8, 9, 10) local t = {} keep(t, 20) clobber(7, 8, 9, 10)"
         " return g(), t[1]() end print(run())",
         "11\t21\n"},
        // Deep calls outgrow the stack and the call list many times over.
        {"local function sum(n) if n == 0 then return 0 end return n + sum(n - 1) end print(sum(3000))", "4501500\n"},
        {"local function count(...) return arg.n end local function down(n, a, b) if n == 0 then return count(a, b, n) end"
         " local x, y = down(n - 1, b, a) return x, y end print(down(300, 1, 2))",
         "3\tnil\n"},
        // Results to a caller that takes one: none gives nil, more give the first.
        {"local function none() end local function many() return 1, 2, 3 end local function one() return 'x' end"
         " local a, b, c = none(), many(), one() print(a, b, c, (many()))",
         "nil\t1\tx\t1\n"},
        // A frame's registers hold nil whatever an earlier call left in the same
        // slots, and extra arguments are dropped.
        {"local function fill(a, b, c, d, e) local f, g = a, b return f end"
         " local function read(a) local b, c, d return a, b, c, d end"
         " fill(1, 2, 3, 4, 5) print(read(9, 8, 7))",
         "9\tnil\tnil\tnil\n"},
        // Arguments counted up to what the call before left, none or many, and
        // tail calls into a C function and into a function of varying arguments.
        {"local function g() end local function h() return 1, 2 end local function n(...) return arg.n end"
         " print(n(g()), n(g(), g()), n(h()), n(1, h()))",
         "0\t1\t2\t3\n"},
        {"local function v(...) return arg.n, arg[arg.n] end local function tv(...) return v(unpack(arg)) end"
         " local function tc(x) return tostring(x) end print(tv(4, 5, 6), tc(12), tv())",
         "3\t12\t0\tnil\n"},
        // Returns of no value and of one, to each count a call may take and to C.
        {"local function none() end local function one() return 'x' end local function n(...) return arg.n end"
         " local a, b = one() local c = none() one() none() print(a, b, c, one(), none())"
         " print(n(none()), n(one()), n(none(), one()), pcall(one)) print(pcall(none))",
         "x\tnil\tnil\tx\n0\t1\t2\ttrue\tx\ntrue\n"},
        // A tail call returns where the frame it replaces would have: into the
        // calling frame with the results that call takes, or to C.
        {"local function two() return 1, 2 end local function t() return two() end local function tt(...) return t() end"
         " local a = t() local b, c = t() local d, e = tt() t() print(a, b, c, d, e, pcall(t)) print((pcall(t)))",
         "1\t1\t2\t1\t2\ttrue\t1\t2\ntrue\n"},
        // Functions entered outside the loop's own call (through __call, or of
        // varying arguments) return into the calling frame likewise.
        {"local c = setmetatable({}, {__call = function(self, x) return x, x * 2 end}) local function v(...) return arg.n, arg[1] end"
         " c(1) local a = c(2) local b1, b2 = c(3) print(a, b1, b2, c(4)) v(1) local n = v(5, 6) local m1, m2, m3 = v(7) print(n, m1, m2, m3, v(8))",
         "2\t3\t6\t4\t8\n2\t1\t7\tnil\t1\t8\n"},
        // A sum returned alone, to each count a call may take and to C, after
        // a jump straight to the return, and of operands that are not both
        // numbers.
        {"local function add(a, b) return a + b end local function pick(c, a, b) local x = a if c then x = a + b end return x end"
         " add(1, 1) local x = add(1, 2) local y, z = add(3, 4) print(x, y, z, pick(false, 1, 2), pick(true, 1, 2), add(5, 6))"
         " print(pcall(add, 7, 8)) print(add('1', 2), add(setmetatable({}, {__add = function() return 'm' end}), 1))",
         "3\t7\tnil\t1\t3\t11\ntrue\t15\n3\tm\n"},
        {"local function add(a, b)\n  return a + b\nend\nlocal x = add(nil, 1)",
         "error: test:2: attempt to perform arithmetic on local `a' (a nil value)"},
        // ... and from a function that closes the locals a closure took.
        {"local function keep(t, a, b) t[1] = function() return a end return a + b end"
         " local function clobber(a, b, c, d) return a end"
         " local t = {} local s = keep(t, 1, 2) clobber(7, 8, 9, 10) print(s, t[1]())",
         "3\t1\n"},
        // A metamethod called from a frame whose own call has returned goes back
        // to the machine that called it, not into that frame.
        {"local function id(x) return x end local t = setmetatable({}, {__index = function(t, k) return k .. '!' end})"
         " local a = id(1) local b = t.key local c = id(2) print(a, b, c, t.other)",
         "1\tkey!\t2\tother!\n"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, StackOverflowsLeaveTheStateUsable)
{
    const TCase cases[] = {
        {"local function f() return 1 + f() end print(pcall(f))", "false\ttest:1: stack overflow\n"},
        {"local t = setmetatable({}, {}) getmetatable(t).__index = function(t, k) return t[k] end print(pcall(function() return t.x end))",
         "false\ttest:1: C stack overflow\n"},
        {"local function f() return 1 + f() end pcall(f) pcall(f) print('ok')", "ok\n"},
    };
    Check(cases, std::size(cases));
}

TEST_F(TScriptVmTest, CoroutinesResumeAndYield)
{
    const TCase cases[] = {
        {"local co = coroutine.create(function(a, b) local c = coroutine.yield(a + b) print('got', c) return 'end' end)"
         " print(coroutine.resume(co, 1, 2)) print(coroutine.resume(co, 'x')) print(coroutine.resume(co))",
         "true\t3\ngot\tx\ntrue\tend\nfalse\tcannot resume dead coroutine\n"},
        {"local co = coroutine.create(function() error('boom') end) print(coroutine.resume(co))", "false\ttest:1: boom\n"},
        {"local co = coroutine.create(function() pcall(coroutine.yield) end) print(coroutine.resume(co))",
         "true\n"},
        {"local co = coroutine.create(function() local t = setmetatable({}, {__index = function() coroutine.yield() end}) return t.x end)"
         " print(coroutine.resume(co))",
         "false\tattempt to yield across metamethod/C-call boundary\n"},
        {"local gen = coroutine.wrap(function() for i = 1, 3 do coroutine.yield(i) end end) print(gen(), gen(), gen())", "1\t2\t3\n"},
        // Each wrap level adds its position to the message on the way out.
        {"local function f() local co = coroutine.wrap(f) return co() end local ok, e = pcall(f)"
         " print(ok, string.find(e, 'C stack overflow$') ~= nil)",
         "false\ttrue\n"},
    };
    Check(cases, std::size(cases));
}

// A C function that yields its arguments straight back to the resumer.
int YieldingC(lua_State* L)
{
    return lua_yield(L, lua_gettop(L));
}

TEST_F(TScriptVmTest, CFunctionsYield)
{
    lua_register(L, "cyield", YieldingC);
    EXPECT_EQ(Output("local co = coroutine.create(function(a) local x, y = cyield(a, 2) print('in', x, y) return 9 end)"
                     " print(coroutine.resume(co, 1)) print(coroutine.resume(co, 'p', 'q'))"),
              "true\t1\t2\nin\tp\tq\ntrue\t9\n");
    // Resumed straight from C: the body is a C function called from C.
    lua_State* co = lua_newthread(L);
    lua_pushcfunction(co, YieldingC);
    EXPECT_EQ(lua_resume(co, 0), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(co, -1), "cannot yield a C function");
}

TEST_F(TScriptVmTest, SixteenBitSourceAfterByteOrderMark)
{
    std::string wide = "\xFF\xFE";
    for (char c : std::string("print('w', 1 + 1)"))
        wide += std::string{c, '\0'};
    EXPECT_EQ(Output(wide), "w\t2\n");
    // Without the mark the same bytes are read as narrow text and rejected.
    EXPECT_NE(Run(wide.substr(2)), "");
}

TEST_F(TScriptVmTest, DebugInfoOfCFunctions)
{
    lua_getglobal(L, "print");
    lua_Debug ar;
    ASSERT_EQ(lua_getinfo(L, ">Sl", &ar), 1);
    EXPECT_STREQ(ar.what, "C");
    EXPECT_EQ(ar.currentline, -1);
    EXPECT_STREQ(ar.short_src, "[C]");
}

} // namespace

namespace {

// Records what of each level of the stack lua_getinfo reports.
int Probe(lua_State* L)
{
    std::string* out = static_cast<std::string*>(lua_touserdata(L, lua_upvalueindex(1)));
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); level++) {
        lua_getinfo(L, "Sln", &ar);
        *out += std::string(ar.what) + ":" + (ar.name ? ar.name : "-") + ":" + std::to_string(ar.currentline) + " ";
    }
    return 0;
}

TEST_F(TScriptVmTest, StackLevelsCountLostTailCalls)
{
    std::string levels;
    lua_pushlightuserdata(L, &levels);
    lua_pushcclosure(L, Probe, 1);
    lua_setglobal(L, "probe");
    EXPECT_EQ(Run("local function g()\n probe()\n end\nlocal function f() return g() end\nf()"), "");
    EXPECT_EQ(levels, "C:probe:-1 Lua:-:2 tail:-:-1 main:-:5 ");
}

// Every way out of the running instruction (an error, a C function, a
// metamethod, the count hook) sees the position of that instruction, also
// right after a call returned into the frame and around loops.
TEST_F(TScriptVmTest, PositionsAreThoseOfTheRunningInstruction)
{
    const TCase errors[] = {
        {"local x\nlocal function f() end\nfor i = 1, 3 do\n  f()\n  if i == 3 then local y = x + i end\nend",
         "error: test:5: attempt to perform arithmetic on local `x' (a nil value)"},
        {"local function f() end\nlocal n = 0\nwhile true do\n  f()\n  n = n + 1\n  if n == 2 then error('stop') end\nend",
         "error: test:6: stop"},
        {"local t = {}\nlocal function f() end\nf()\nt:m()", "error: test:4: attempt to call method `m' (a nil value)"},
        {"local function f() return {} end\nlocal v = f()\nlocal w = -v",
         "error: test:3: attempt to perform arithmetic on local `v' (a table value)"},
        {"local function f() return {} end\nlocal v = f()\nlocal w = v | 1",
         "error: test:3: attempt to perform arithmetic on local `v' (a table value)"},
        {"local function f() return {} end\nlocal lim = f()\nfor i = 1, lim do end", "error: test:3: `for' limit must be a number"},
        {"local function f() return 'a' end\nlocal s = f()\nlocal t = s .. {}",
         "error: test:3: attempt to concatenate a table value"},
        {"local co = coroutine.create(function()\n  coroutine.yield()\n  local x\n  return x.y\nend)\n"
         "coroutine.resume(co)\nprint(coroutine.resume(co))",
         "false\ttest:4: attempt to index local `x' (a nil value)\n"},
        {"local ok, e\nfor i = 1, 2 do\n  ok, e = pcall(error, 'in', 2)\nend\nprint(e)", "test:3: in\n"},
    };
    Check(errors, std::size(errors));

    std::string levels;
    lua_pushlightuserdata(L, &levels);
    lua_pushcclosure(L, Probe, 1);
    lua_setglobal(L, "probe");
    EXPECT_EQ(Run("local t = setmetatable({}, {__index = function(t, k)\n  probe()\nend})\n"
                  "local a = 0\nfor i = 1, 2 do a = a + i end\nlocal b = t.x"),
              "");
    EXPECT_EQ(levels, "C:probe:-1 Lua:-:2 main:-:6 ");

    // The count hook runs on backward jumps and calls.
    static std::string* hooked;
    std::string lines;
    hooked = &lines;
    L->hook = [](lua_State* L, lua_Debug* ar) {
        lua_getinfo(L, "l", ar);
        *hooked += std::to_string(ar->currentline) + " ";
    };
    L->hookmask = LUA_MASKCOUNT;
    L->basehookcount = 1;
    L->hookcount = 1;
    EXPECT_EQ(Run("local n = 0\nlocal function f() end\nfor i = 1, 2 do\n  n = n + i\nend\nf()\nwhile n < 5 do\n  n = n + 1\nend"), "");
    L->hookmask = 0;
    EXPECT_EQ(lines, "3 3 6 7 7 ");
}

TEST_F(TScriptVmTest, ErrorHandlers)
{
    // The handler sees the message before the stack unwinds.
    lua_pushcfunction(L, [](lua_State* L) {
        lua_pushfstring(L, "handled: %s", lua_tostring(L, 1));
        return 1;
    });
    ASSERT_EQ(Load("local x local y = x + 1"), 0);
    EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRRUN);
    EXPECT_STREQ(lua_tostring(L, -1), "handled: test:1: attempt to perform arithmetic on local `x' (a nil value)");
    lua_settop(L, 0);
    // A handler that is not a function turns the error into status 5.
    lua_pushnumber(L, 1);
    ASSERT_EQ(Load("error('x')"), 0);
    EXPECT_EQ(lua_pcall(L, 0, 0, 1), LUA_ERRERR);
    EXPECT_STREQ(lua_tostring(L, -1), "error in error handling");
}

TEST(TScriptPanicTest, ErrorsWithoutACatcherEndTheProcess)
{
    EXPECT_EXIT(
        {
            lua_State* L = lua_open();
            lua_pushstring(L, "no catcher");
            lua_error(L);
        },
        ::testing::ExitedWithCode(1), "");
}

} // namespace
