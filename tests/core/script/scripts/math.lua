-- The math library and the global __pow.
print(math.abs(-2), math.floor(2.7), math.ceil(2.1), math.sqrt(16), math.mod(7, 3), math.mod(-7, 3))
-- remainders keep the sign of the dividend, whole or not, large or small
print(math.mod(500000000004, 7), math.mod(-500000000004, 7), math.mod(7, -3), math.mod(-14, 7), math.mod(0, -5))
print(math.mod(7.5, 2), math.mod(-7.5, 2), math.mod(1e300, 7), math.mod(9007199254740993, 10), math.mod(3, 1 / 0))
print(math.mod(5, 0) ~= math.mod(5, 0), math.mod(1 / 0, 2) ~= math.mod(1 / 0, 2), 1 / math.mod(-4, 2), 1 / math.mod(4, -2))
-- arguments other than two numbers: converted or refused as by every math function
print(math.mod("-7", "3"), math.mod(7, " 3 "), math.mod(7, 3, "extra"), pcall(math.mod, 7))
print(pcall(math.mod, nil, 3))
print(pcall(math.mod, 7, {}))
print(pcall(math.mod, "7x", 3))
print(math.max(1, 5, 3), math.min(4, -2, 9), math.pi)
print(math.frexp(8))
print(math.ldexp(0.5, 4), math.deg(math.pi), math.rad(180))
print(math.log(1), math.log10(1000), math.exp(0), math.pow(2, 10))
print(string.format("%.4f %.4f %.4f", math.sin(1), math.cos(1), math.atan2(1, 1)))

-- ^ on two numbers is exclusive or; numeric strings reach __pow.
print(2 ^ 3, math.pow(2, 3), "2" ^ 3)
local savedPow = __pow
__pow = function(a, b) return "replaced" end
print(2 ^ 3, "2" ^ 3)
__pow = savedPow

-- the run time's generator
math.randomseed(1)
print(math.random(100), math.random(100), math.random(100))
math.randomseed(1)
local r = math.random()
print(r == 41 / 32767, r >= 0 and r < 1)
math.randomseed(7)
local lo, hi = 100, 0
for i = 1, 1000 do
    local v = math.random(3, 5)
    if v < lo then lo = v end
    if v > hi then hi = v end
end
print(lo, hi)
math.randomseed(3)
local wide = math.random(-2147483647, 2147483647)
print(wide >= -2147483647 and wide <= 2147483647)
print(pcall(math.random, 0))
print(pcall(math.random, 5, 4))
print(pcall(math.random, 1, 2, 3))
print(pcall(math.floor, "x"))
print(pcall(math.abs))
print(math.floor("3.5"))
