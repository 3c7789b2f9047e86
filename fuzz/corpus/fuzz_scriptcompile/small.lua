local t = {&2 & 3; 1, 2, x = L"w\x263A"}
for i = 1, 3 do if i == 2 then continue end end
while a do break end
return -5, a ~= b, f "s"
