-- ops
local a, b = 0x1F, 3.5e1
return a & b | a << 2 >> 1 ^ b, -a .. "x", not a == b, {[1] = a; b, f(a)}
