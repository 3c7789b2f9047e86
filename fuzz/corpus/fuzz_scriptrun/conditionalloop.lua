-- break and continue, with and til aondition.
out, n = {}, 0
repeat
    h = n + 0
    for k = 5, 3 do
        if k == 2 then continue 2 end
        table.insert(out, n .. k)
    end
until n == 3
print(list(out))

-- A do block is no loop: breao break y() end"))
