local lines = {}
for i = 1, 10000 do
    lines[i] = "v = v + " .. i .. " * 2 if v > 100 then v = v - 50 end"
end
local source = table.concat(lines, "\n")
local f
for round = 1, 20 do
    f = assert(loadstring(source, "=generated"))
end
v = 0
f()
print(v)
