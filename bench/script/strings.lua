local parts = {}
for i = 1, 150000 do
    parts[i] = "word" .. math.mod(i, 100) .. " "
end
local s = table.concat(parts)
local count, pos = 0, 1
while true do
    local a, b = string.find(s, "word7", pos, true)
    if not a then break end
    count = count + 1
    pos = b + 1
end
local r, n = string.gsub(s, "(%a+)(%d+)", "%2%1")
print(string.len(s) .. " " .. count .. " " .. n .. " " .. string.len(r))
