local s = string.format("%5.1f %x %B %Q %q %bd", 3.14, -1, true, "a\t\200", "b\n", 65)
local a, b, c = string.find("key = value", "(%w+)%s*=%s*(%w+)")
local r, n = string.gsub("hello world", "(o)", "[%1]")
for k, v in string.gfind("a=1, b=2", "(%w+)=(%w+)") do s = s .. k .. v end
local p = string.pack("<i >H z wz @4:32 b @", 1, 2, "ab", L"A\x263A", 7)
local pos, x, y = string.unpack(p, "<i >H z", -3)
local t = {5, 3, 8, 1}
table.sort(t, function(m, n) return m > n end)
local joined = table.concat(t, ",") .. tostring(towstring(12)) .. string.lualex("\\x41\\66", 1)
math.randomseed(1)
local q = math.random(1, 100) + tonumber("ff", 16) + math.pow(2, 3)
local co = coroutine.wrap(function(z) coroutine.yield(z + 1) end)
print(s, a, b, c, r, n, pos, x, y, joined, q, co(1), string.rep("ab", 3), ("x"):upper())
