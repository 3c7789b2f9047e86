local function counter() local n = 0 return function() n = n + 1 return n end end
local c = counter() c() c()
local function va(...) return arg.n, unpack(arg) end
print(c(), va(1, nil, 3))
local t = setmetatable({}, {__mode = "k"}) t[{}] = 1 collectgarbage()
local u = newproxy and newproxy(true)
for i = 1, 3 do local x = i continue end
print(string.rep("ab", 3), tostring(nil), tonumber("0x10"), 1e300 * 1e300)
