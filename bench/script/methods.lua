local Counter = {}
Counter.__index = Counter

function Counter.new(step)
    return setmetatable({count = 0, total = 0, step = step}, Counter)
end

function Counter:add(v)
    self.count = self.count + 1
    self.total = self.total + v * self.step
end

function Counter:get()
    return self.total
end

local a, b = Counter.new(1), Counter.new(2)
for i = 1, 1000000 do
    a:add(i)
    b:add(math.mod(a:get(), 7))
end
print(a.count .. " " .. a.total .. " " .. b.count .. " " .. b.total)
