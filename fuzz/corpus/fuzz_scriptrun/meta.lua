local mt = {__index = function(t, k) return k .. "!" end, __add = function(a, b) return 1 end,
  __lt = function() return true end, __concat = function() return "c" end, __call = function(self, x) return x end}
local a = setmetatable({}, mt)
print(a.x, a + 1, a < a, a .. "s", a(5))
local co = coroutine.create(function(x) local y = coroutine.yield(x + 1) return y * 2 end)
print(coroutine.resume(co, 1)) print(coroutine.resume(co, 4)) print(coroutine.resume(co))
print(pcall(error, {}), 5 & 3, 6 ^ 3, L"wide" .. 1, ("abc"):upper())
