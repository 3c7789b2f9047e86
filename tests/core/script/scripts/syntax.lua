-- Table size hints, wide string literals, and lexical details of the dialect.
local t = {&10 & 4}
print(table.getn(t), next(t))
t = {&2; "a", "b", x = 1; "c"}
print(table.getn(t), t.x, t[3])
-- In a wide literal \x takes up to four hexadecimal digits.
print(type(L"abc"), L"ab\x263A" == L"ab\x263A", L"a" == "a", L"\65\x42C" == L"A\x042C")
local function kind(s) return type(s) end
print(kind L"w", kind "n", kind [[long]])
print(0x10, 0xff, 0xFFFFFFFF, 1e2, .5)
-- L before a single quote is a name.
local function L(s) return "called " .. s end
print(L'quoted', L 'spaced', type(L))
print(-2 ^ 2, not nil == true, 1 .. 2 == "12")
