local o = {x = 0, y = 0, z = 0}
for i = 1, 1000000 do
    o.x = o.x + 1
    o.y = o.y + o.x
    o.z = o.y - o.z
end
print(o.x .. " " .. o.y .. " " .. o.z)
