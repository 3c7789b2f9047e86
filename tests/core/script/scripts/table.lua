-- The table library.
print(table.concat({1, 2, "three"}, ", "), table.concat({}, "x") == "", table.concat({"a", "b", "c"}, "", 2, 3))
print(table.concat({"a", "b"}, "-", 3, 2) == "")
print(pcall(table.concat, {1, {}, 3}))
print(pcall(table.concat, {"a", L"w"}))
local big = {}
for i = 1, 2000 do big[i] = "piece" .. i end
local joined = table.concat(big, ",")
print(string.len(joined), string.sub(joined, 1, 13), string.sub(joined, -9))
-- A joined text is the one string of its text, whether that existed before or not.
local keyed = {[table.concat({"q", "r"})] = "new"}
print(table.concat({"a", "b"}) == "ab", keyed.qr, table.concat({"x", 1.5, -2, 1e100, 123456789012345678, 0.1}, "\0") == "x\0" .. 1.5 .. "\0" .. -2 .. "\0" .. 1e100 .. "\0" .. 123456789012345678 .. "\0" .. 0.1)
print(table.concat({7, -0.25, 1e100, 123456789012345678}, " "))

-- sizes
print(table.getn({n = 7, 1, 2}), table.getn({1, 2, nil, 4}), table.getn({}))
local s = {1, 2, 3}
table.setn(s, 10)
print(table.getn(s))
local withN = {n = 1}
table.setn(withN, 4)
print(withN.n)
-- Without a size, the count runs from 1 to the first nil, through the array
-- part and on into the hash part.
local hashed = {}
hashed[3] = "c"
hashed[2] = "b"
hashed[1] = "a"
local spilled = {1, 2, 3, 4}
spilled[5] = 5
spilled[6] = 6
local cut, halved = {}, {}
for i = 1, 100 do cut[i] = i; halved[i] = i end
cut[64] = nil
for i = 50, 100 do halved[i] = nil end
print(table.getn(hashed), table.getn(spilled), table.getn(cut), table.getn(halved), table.getn({n = "x", 1}))
-- A field n that is not a size defers to setn's size, which leaves n alone.
local given = {n = -3, 1, 2}
table.setn(given, 5)
print(table.getn({n = -1, 1, 2}), table.getn({n = 2.7, 1}), table.getn(given), given.n)

-- insert and remove
local t = {"a", "b"}
table.insert(t, "c")
table.insert(t, 1, "z")
print(table.concat(t, ","), table.getn(t))
local gap = {1, 2}
table.insert(gap, 5, "five")
print(table.getn(gap), gap[3], gap[4], gap[5])
print(table.remove(t), table.concat(t, ","))
print(table.remove(t, 1), table.concat(t, ","))
print(table.remove({}))
print(select == nil, table.remove({n = 0}))

-- foreach
print(table.foreachi({10, 20, 30}, function(i, v) if v == 20 then return i end end))
local count = 0
print(table.foreach({a = 1, b = 2}, function(k, v) count = count + v end), count)

-- sort
local nums = {5, 3, 8, 1, 9, 2, 7}
table.sort(nums)
print(table.concat(nums, " "))
table.sort(nums, function(a, b) return a > b end)
print(table.concat(nums, " "))
local words = {"pear", "apple", "fig", "banana"}
table.sort(words)
print(table.concat(words, " "))
local many = {}
local x = 1
for i = 1, 1000 do x = math.mod(x * 16807, 2147483647); many[i] = x end
table.sort(many)
local sorted = true
for i = 2, 1000 do if many[i - 1] > many[i] then sorted = false end end
print(sorted)
print(pcall(table.sort, {3, 1, 2, 5, 4, 7, 6, 9, 8}, function(a, b) return true end))
print(pcall(table.sort, {1, "x", 2}))
print(pcall(table.sort, {1, 2}, 3))
-- sort: the comparator sees the same pairs in the same order, whatever
-- path the sort takes to call it
local calls = {}
local dup = {4, 9, 4, 1, 7, 7, 2, 9, 4, 3, 8, 1}
table.sort(dup, function(a, b) table.insert(calls, a .. "<" .. b); return a < b end)
print(table.concat(dup, " "))
print(table.getn(calls), table.concat(calls, " "))
-- a comparator that grows the stack, collects and replaces every value
-- with an equal copy: the values in play live on the stack only
local function deep(n) if n == 0 then return 0 end return 1 + deep(n - 1) end
local grown = {}
for i = 1, 60 do grown[i] = {v = math.mod(i * 37, 61)} end
local rounds = 0
table.sort(grown, function(a, b)
    rounds = rounds + 1
    if math.mod(rounds, 25) == 0 then
        deep(300)
        for k = 1, 60 do grown[k] = {v = grown[k].v} end
        collectgarbage()
    end
    return a.v < b.v
end)
print(rounds, grown[1].v, grown[30].v, grown[60].v)
-- the order of __lt, an erring comparator, a C comparator, a yield
local mt = {__lt = function(a, b) return a.v < b.v end}
local objs = {}
for i = 1, 8 do objs[i] = setmetatable({v = math.mod(i * 5, 8)}, mt) end
table.sort(objs)
local vs = {}
for i = 1, 8 do vs[i] = objs[i].v end
print(table.concat(vs, " "))
print(pcall(table.sort, {3, 2, 1}, function(a, b) error("no order for " .. a) end))
local same = {"b", "a", "c"}
table.sort(same, rawequal)
print(table.concat(same, " "))
print(coroutine.resume(coroutine.create(function()
    table.sort({2, 1}, function(a, b) coroutine.yield() end)
end)))
print(pcall(table.insert, nil, 1))
-- Short texts are copied by overlapping moves: every length around their
-- bounds keeps each byte in its place, in made strings, joined pieces and
-- separators, and number text. Prints the lengths that came out wrong.
local letters = "abcdefghijklmnopqrstuvwxyz"
local function spells(s, from, n, first)
    if string.len(s) ~= n then return false end
    for i = 1, n do
        if string.byte(s, from + i - 1) ~= first + i - 1 then return false end
    end
    return true
end
local wrong = {}
for n = 0, 20 do
    local head = string.sub(letters, 1, n)
    local sep = string.sub(letters, 27 - n)
    local joined = table.concat({head, head, head}, sep)
    local ok = spells(head, 1, n, 97) and spells(sep, 1, n, 123 - n) and string.len(joined) == 5 * n
        and spells(string.sub(joined, 1, n), 1, n, 97) and spells(string.sub(joined, n + 1, 2 * n), 1, n, 123 - n)
        and spells(string.sub(joined, 4 * n + 1), 1, n, 97)
    local nines = math.pow(10, math.min(n, 14)) - 1
    ok = ok and (n == 0 or n > 14 or (tostring(nines) == string.rep("9", n) and table.concat({nines}) == tostring(nines)))
    if not ok then table.insert(wrong, n) end
end
print("short copies wrong at", table.concat(wrong, " "))
