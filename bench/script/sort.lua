local t = {}
local x = 42
for i = 1, 1000000 do
    x = math.mod(x * 16807, 2147483647)
    t[i] = x
end
table.sort(t, function(a, b) return a > b end)
print(t[1] .. " " .. t[500000] .. " " .. t[1000000])
