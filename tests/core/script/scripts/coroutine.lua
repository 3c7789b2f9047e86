-- The coroutine library.
local co = coroutine.create(function(a, b)
    print("start", a, b)
    local c = coroutine.yield(a + b)
    print("resumed with", c)
    local d, e = coroutine.yield(c * 2)
    return d + e
end)
print(coroutine.status(co))
print(coroutine.resume(co, 1, 2))
print(coroutine.status(co))
print(coroutine.resume(co, 10))
print(coroutine.resume(co, 3, 4))
print(coroutine.status(co))
print(coroutine.resume(co))
print(pcall(coroutine.create, print))
print(pcall(coroutine.resume, 1))

local gen = coroutine.wrap(function()
    for i = 1, 3 do coroutine.yield(i) end
end)
print(gen(), gen(), gen())
local failing = coroutine.wrap(function() error("inside") end)
print(pcall(failing))
local failingTable = coroutine.wrap(function() error({}) end)
local ok, err = pcall(failingTable)
print(ok, type(err))

local inner
inner = coroutine.create(function() print(coroutine.status(inner)) end)
coroutine.resume(inner)
local errored = coroutine.create(function() error("oops", 0) end)
print(coroutine.resume(errored))
print(coroutine.status(errored))
