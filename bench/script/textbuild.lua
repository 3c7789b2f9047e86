local parts = {}
for i = 1, 200000 do
    parts[i] = "key" .. i .. "=" .. i * 3
end
local text = table.concat(parts, ";")
local count, sum = 0, 0
for k, v in string.gfind(text, "key(%d+)=(%d+)") do
    count = count + 1
    sum = sum + v
end
local replaced, n = string.gsub(text, "=(%d+)", ":%1")
print(string.len(text) .. " " .. count .. " " .. sum .. " " .. n .. " " .. string.len(replaced))
