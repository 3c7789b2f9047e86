local t = {}
for i = 1, 50 do t[i] = i * 2 end
local s = 0
for k, v in pairs(t) do s = s + v end
while s > 0 do s = s - 7 if s < 3 then break end end
repeat s = s + 1 until s > 10
print(s, table.getn(t), string.format("%5.2f", s / 3))
