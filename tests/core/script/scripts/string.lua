-- The string library's byte functions and pattern matching.
local function show(...)
    local out = {}
    for i = 1, arg.n do out[i] = tostring(arg[i]) end
    print(table.concat(out, " "))
end

show(string.len("hello"), string.len(""), string.len("a\0b"))
show(string.sub("hello", -3), string.sub("hello", 2, 3), string.sub("hello", 0), string.sub("hello", 4, 2) == "")
show(string.sub("hello", -100, 100), string.sub("hello", 6), string.sub("hello", 5, -1))
show(string.lower("HeLLo 1"), string.upper("hello"), string.byte(string.upper("\200")), string.rep("ab", 3), string.rep("x", 0) == "", string.rep("", 1000000000) == "")
show(string.byte("A"), string.byte("abc", -1), string.byte("a", 2), string.char(104, 105))
show(pcall(string.char, 256))
show(pcall(string.len, L"wide"))
show(pcall(string.sub))
show(("abc"):upper(), ("x"):rep(2), ("hello"):len())

-- find
show(string.find("hello world", "o w"))
show(string.find("hello world", "o", 6))
show(string.find("hello", "l+"))
show(string.find("hello", "(h)(e)"))
show(string.find("hello", "()ll()"))
show(string.find("a.b", ".", 1, true))
show(string.find("abc", "b", -1))
show(string.find("abc", "", 10))
show(string.find("abc", "^b"))
show(string.find("aaa", "a-b"))
show(string.find("key = value", "(%w+)%s*=%s*(%w+)"))
show(string.find("THE (quick) fox", "%((%a+)%)"))
show(string.find("f(a(b)c)d", "%b()"))
show(string.find("THE (quick) fox", "%f[%a]%a+", 5))
show(string.find("abcabc", "(abc)%1"))
show(string.find("x = [[y]]", "[%[%]]+"))
show(string.find("a]b", "[]]"))
show(string.find("a-b", "[a%-]+"))
show(string.find("hello", "[^hel]"))
show(string.find("end", "d$"), string.find("end$", "d$", 1, true))
show(string.find(" \t\n", "^%s*$"))
show(string.find("\0abc", "%z"))

-- errors of malformed patterns
show(pcall(string.find, "a", "%"))
show(pcall(string.find, "a", "[a"))
show(pcall(string.find, "a", "(a"))
show(pcall(string.find, "a", "a)"))
show(pcall(string.find, "a", "%1"))
show(pcall(string.find, "a", "%b"))
show(pcall(string.find, "a", "%fa"))
show(pcall(string.find, "a", string.rep("(", 33) .. "a" .. string.rep(")", 33)))
show(pcall(string.find, string.rep("a", 300), string.rep("a?", 300)))

-- gfind
for k, v in string.gfind("a=1, b=2", "(%w+)=(%w+)") do show(k, v) end
local n = 0
for w in string.gfind("abc", "x*") do n = n + 1 end
show("empty matches", n)
for w in string.gfind("one two", "%a+") do show(w) end
-- Numbers as subject and pattern are taken as their texts.
local found = {}
for a, b in string.gfind(120130, 1) do table.insert(found, a) end
for a in string.gfind(3.25, "(%d)") do table.insert(found, a) end
show(table.getn(found), table.concat(found, ","), string.gsub(1e20, 0, 7))

-- gsub
show(string.gsub("hello world", "o", "0"))
show(string.gsub("hello world", "(o)", "[%1]", 1))
show(string.gsub("abc", "", "-"))
show(string.gsub("hello", "^h", "H"))
show(string.gsub("aaa", "^a", "b"))
show(string.gsub("hello world", "%w+", "%0 %0"))
show(string.gsub("abc", "%w", "%%"))
show(string.gsub("$name is $age", "%$(%w+)", function(k) return ({name = "Bo", age = 7})[k] end))
show(string.gsub("a b c", "%a", function(c) if c == "b" then return false end return string.upper(c) end))
show(string.gsub("x", "x", 12))
show(pcall(string.gsub, "x", "x"))
show(pcall(string.gsub, "x", "x", {}))
show(pcall(string.gsub, "x", "x", L"w"))
show(pcall(string.gsub, "x", "x", function() return L"w" end))
show(pcall(string.gsub, "x", "(x)", "%2"))
show(string.gsub("ab", "()", "%1"), string.gsub("a,b", "%a", function(c) return 5 end))
show(string.gsub("x=12, yz=3", "(%w+)=(%d+)", "%2:%1"), string.gsub("abc", "(%a)()", "%2%1"))
local long, count = string.gsub(string.rep("ab", 3000), "b", "xyz")
show(string.len(long), count, string.sub(long, 1, 8), string.sub(long, -8))
local calls = 0
show(pcall(string.gsub, string.rep("a", 2000), "a", function(c) calls = calls + 1 if calls == 1000 then error("stop", 0) end end))

-- dump
local dumped = string.dump(function(a) return a * 2 end)
show(string.byte(dumped, 1), string.sub(dumped, 2, 4), loadstring(dumped)(21))
show(pcall(string.dump, print))
local up = 1
show(pcall(string.dump, function() return up end))
-- Each character class and, in upper case, its complement, over one byte of each kind.
local sample = "aZ5 .\t\0_~\128"
local counts = {}
for _, cl in ipairs({"a", "c", "d", "l", "p", "s", "u", "w", "x", "z"}) do
    local _, members = string.gsub(sample, "%" .. cl, "")
    local _, others = string.gsub(sample, "[%" .. string.upper(cl) .. "]", "")
    table.insert(counts, cl .. members .. "/" .. others)
end
show(table.concat(counts, " "))
-- Scans that pass over starts which cannot match: optional, escaped and
-- captured first items, errors further on, limits and anchors.
local cases = {
    {"xaby", "a?b"}, {"xaby", "a*b"}, {"xby", "a-b"}, {"x.y.z", "%.%a"}, {"xaz", "%ab"},
    {"k1 k22 x k333", "k(%d+)"}, {"k1 k22", "()k()"}, {"k1 k22", "((k)%d)"}, {"xyz", "a["},
    {"a$b", "a$b"}, {"a$b", "$b"}, {"ab]", "]"}, {"a^b", "^b"}, {"%x%", "%%"}, {"", "a"}, {"aaa", "a+"},
}
for _, c in ipairs(cases) do
    local out = {}
    for _, r in ipairs({{pcall(string.find, c[1], c[2])}, {pcall(string.find, c[1], c[2], 2)},
                        {pcall(string.gsub, c[1], c[2], "<%0>")}, {pcall(string.gsub, c[1], c[2], "<%0>", 1)},
                        {pcall(string.gsub, c[1], c[2], "<%0>", 0)}}) do
        for i = 1, table.getn(r) do table.insert(out, tostring(r[i])) end
        table.insert(out, "|")
    end
    for a, b in string.gfind(c[1], c[2]) do table.insert(out, tostring(a) .. "," .. tostring(b)) end
    show(c[2], table.concat(out, " "))
end
show(pcall(string.find, "xyz", string.rep("(", 33) .. "a" .. string.rep(")", 33)))
show(pcall(string.gsub, "xyz", "x)", ""), pcall(string.gsub, "x", ")", ""))
-- Repeated items of every kind, to the end of the subject and backing off.
for _, c in ipairs({{"abc", ".*"}, {"abc", ".*c"}, {"aab", "a*ab"}, {"xx%%y", "%%+"}, {"ab12cd", "%A+"},
                    {"cab", "[a-c]+"}, {"a\0\0b", "%z+"}, {"x\0y", "[%z]+"}, {"a1b22c333", "%d*"}}) do
    show(c[2], string.find(c[1], c[2]), string.gsub(c[1], c[2], "#"))
end
