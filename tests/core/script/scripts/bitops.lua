-- The bit operators work on numbers only; ^ on two numbers is exclusive or.
print(5 ^ 3, 2 ^ 3, 0xFFFFFFFF & -1, 1 << 31, -1 >> 28, 1 << 32)
print(2.9 & 3, -2.9 & 255, 6 | 9, 0x0F0 >> 4, 1 << 33, 0xFFFFFFFF >> 31)
-- Priorities: + binds looser than &, unary minus tighter, ^ tighter still
-- and to the right; the bit operators share one level, left to right.
print(1 + 2 & 3, -1 & 0xFF, 2 & 3 ^ 1, 2 ^ 3 ^ 1, 1 << 2 | 1 >> 1, 2 * 3 & 7)
-- Numeric strings take the power path through the global __pow.
print("2" ^ 3, 2 ^ "3", "2" ^ "3")
local function failure(f)
    local ok, message = pcall(f)
    return ok, (string.gsub(message, "^[^:]*:%d+: ", ""))
end
print(failure(function() return 7 & "3" end))
print(failure(function() return {} | 1 end))
print(failure(function() local s = "x" return s << 1 end))
print(failure(function() local s = "1" return s << 1 end))
