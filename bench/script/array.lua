local n = 10000000
local t = {}
for i = 1, n do
    t[i] = i
end
local s = 0
for i = 1, n do
    s = s + t[i]
end
print(string.format("%.0f", s))
