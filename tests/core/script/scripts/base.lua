-- Global functions of the base library.
print("a", 1, nil, true, 2.5)
print(type(L"x"), type(nil), type(print), type({}), _VERSION)
print(tostring(1e20), tostring(-0.1), tostring(L"\x263A"), tostring(nil), tostring(false))
print(string.byte(tostring(L"\x263A")))

-- towstring widens bytes with sign extension.
local w = towstring("\200")
print(type(w), string.format("%Q", w))
print(string.format("%Q", towstring(12)), towstring(nil), type(towstring(nil)))
print(string.format("%Q", towstring("")), type(towstring({})))
print(pcall(towstring, true))
print(pcall(towstring))

-- tonumber in bases other than 10.
print(tonumber("ff", 16), tonumber("FFFFFFFF", 16), tonumber("8", 8), tonumber("  12  ", 10))
print(tonumber("zz", 36), tonumber("1 2", 10), tonumber("0x10"), tonumber(L"0x1A"), tonumber(L" 5"))
print(tonumber(L"ff", 16), tonumber(towstring(string.rep("f", 100)), 16), tonumber("-1", 16))
print(pcall(tonumber, "1", 37))
print(pcall(tonumber))

-- error positions and levels.
print(pcall(error, "plain", 0))
print(pcall(error, "level1"))
local function thrower() error("from thrower", 2) end
print(pcall(function() thrower() end))
local ok, err = pcall(error, {})
print(ok, type(err))
local ok, msg = pcall(error, L"wide")
print(ok, type(msg), tostring(msg))
print(select and "select exists" or "no select")

-- assert and unpack
print(pcall(assert, false))
print(pcall(assert, nil, "custom"))
print(assert(1, "unused"))
print(unpack({1, 2, 3}))
print(unpack({n = 2, "a", "b", "c"}))

-- metatables
local t = setmetatable({}, {__metatable = "locked"})
print(getmetatable(t))
print(pcall(setmetatable, t, {}))
print(pcall(setmetatable, {}, 1))
print(getmetatable("abc") == string)

-- raw access and iteration
local mt = {__index = function() return "meta" end}
local r = setmetatable({}, mt)
print(r.x, rawget(r, "x"), rawequal(r, r), rawequal(r, {}))
rawset(r, "x", 5)
print(r.x)
local sum = 0
for i, v in ipairs({10, 20, nil, 40}) do sum = sum + i * v end
print(sum)
local keys = 0
for k, v in pairs({a = 1, b = 2, 3}) do keys = keys + 1 end
print(keys, next({}))

-- pcall and xpcall
print(pcall(function(a, b) return a + b, a * b end, 3, 4))
print(xpcall(function() error("boom", 0) end, function(m) return "handled: " .. m end))

-- loadstring
print(loadstring("return 1 + ...") == nil, type(loadstring("return 1 + 1")))
print(loadstring("return 6 * 7")())
print(loadstring("x = ", "=chunky"))
print(pcall(loadfile))

-- environments
local function envtest() return y end
setfenv(envtest, {y = "from env"})
print(envtest())
print(getfenv(envtest).y)
print(pcall(setfenv, print, {}))
print(pcall(getfenv, -1))
print(pcall(getfenv, 100))

-- proxies
local p = newproxy(true)
getmetatable(p).__index = function() return "proxied" end
print(p.anything, type(newproxy()), getmetatable(newproxy(p)) == getmetatable(p))
print(pcall(newproxy, {}))

-- collector
print(type(gcinfo()), collectgarbage())

-- tostring asks the value's own table or its type's table for __tostring.
getmetatable(1).__tostring = function(n) return "number " .. n end
print(tostring(2), tostring(setmetatable({}, {__tostring = function() return "t" end})), tostring("s"), 3)
getmetatable(1).__tostring = nil
print(tostring(2), pcall(tostring))
-- Converting a number may collect, and a collection shrinks a stack that a
-- deep recursion grew: the text must come from the moved stack. The
-- threshold is set just above the memory in use, so the recursion's stack
-- makes the collection due at the first conversion.
local texts = {}
local function deep(n) if n == 0 then return 0 end return 1 + deep(n - 1) end
collectgarbage(gcinfo() + 1)
deep(3000)
for i = 1, 3 do texts[i] = tostring(i * 1.5) end
print(table.concat(texts, " "))
