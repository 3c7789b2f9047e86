-- break and continue, with and without loop counts, in every loop kind.
local function list(t) return table.concat(t, " ") end

-- continue re-evaluates a while condition, evaluates an until condition,
-- performs a for step and takes the next pair of a generic for.
local out, i = {}, 0
while i < 5 do i = i + 1 if i == 3 then continue end table.insert(out, i) end
print(list(out))
out, i = {}, 0
repeat i = i + 1 if math.mod(i, 2) == 0 then continue end table.insert(out, i) until i >= 6
print(list(out))
out = {}
for k = 10, 1, -3 do if k == 7 then continue end table.insert(out, k) end
for _, v in ipairs({"a", "b", "c"}) do if v == "b" then continue end table.insert(out, v) end
print(list(out))

-- break 2 in a for loop inside a while loop leaves the while loop.
out = {}
local n = 0
while true do
    n = n + 1
    for k = 1, 3 do
        if n == 2 and k == 2 then break 2 end
        table.insert(out, n .. k)
    end
end
print(list(out))

-- continue 2 in a for loop inside repeat goes to the until condition.
out, n = {}, 0
repeat
    n = n + 1
    for k = 1, 3 do
        if k == 2 then continue 2 end
        table.insert(out, n .. k)
    end
until n == 3
print(list(out))

-- A do block is no loop: break leaves the loop around it.
out = {}
for k = 1, 3 do do if k == 2 then break end end table.insert(out, k) end
print(list(out))

-- break 3 through three kinds of loops; break 2.0 counts as break 2.
out = {}
for a = 1, 2 do
    for _, b in ipairs({1, 2}) do
        local c = 0
        while c < 2 do
            c = c + 1
            if a == 2 and b == 1 and c == 2 then break 3 end
            table.insert(out, a .. b .. c)
        end
    end
end
print(list(out))
out = {}
for a = 1, 3 do
    repeat
        if a == 2 then break 2.0 end
        table.insert(out, a)
    until true
end
print(list(out))

-- Closures keep their own copy of a local that continue or break N leaves.
local fs = {}
for k = 1, 3 do
    local x = k * 10
    fs[k] = function() return x end
    if k < 3 then continue end
end
print(fs[1](), fs[2](), fs[3]())
fs = {}
for w = 1, 2 do
    local v = w
    local k = 0
    while true do
        k = k + 1
        if k == 2 then continue 2 end
        fs[w] = function() return v end
    end
end
print(fs[1](), fs[2]())

-- Compile-time errors.
local function compileError(source)
    local f, message = loadstring(source, "=x")
    return message
end
print(compileError("break"))
print(compileError("while x do local f = function() continue end end"))
print(compileError("while x do break 0 end"))
print(compileError("while x do continue 1.5 end"))
print(compileError("while x do break 2.0 end"))
print(compileError("while x do break y() end"))
