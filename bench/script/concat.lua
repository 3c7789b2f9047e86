local t = {}
for i = 1, 1000000 do
    t[i] = tostring(i)
end
local s = table.concat(t, ",")
print(string.len(s))
