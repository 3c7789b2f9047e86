-- string.format with the C conversions and the added B, Q and b options.
local function hex(s)
    return (string.gsub(s, ".", function(c) return string.format("%02X ", string.byte(c)) end))
end

print("[" .. string.format("%5.1f", 3.14159) .. "]")
print(string.format("%x %X %o %u", -1, 255, 8, 3000000000))
print(string.format("%d %i %5d|%-5d|%05d", 3.9, -3.9, 42, 42, 42))
print(string.format("%c%c%c", 76, 117, 97))
print(string.format("%e %E %g %G", 12345.678, 0.00012, 1e20, 1e-5))
print(string.format("%.3f %10.2e %-10g| %+d", 2 / 3, 1e100, 0.5, 5))
print(string.format("%s|%10s|%-10s|%.2s", "abc", "right", "left", "truncate"))
print(string.len(string.format("%s", string.rep("x", 300))))
print(string.format("%q", "a\"b\\c\nd\0e"))
print(string.format("%%"), pcall(string.format, "%5%"))
print(string.format("%B %B %B %5B", true, false, nil, true))
print(pcall(string.format, "%B", 0))
print(string.format("%Q", "a\t\"\200"))
print(string.format("%Q", L"A\x263A"))
print(string.format("%Q", "\7\8\9\10\11\12\13\\"))
print(string.format("%Q", 12))
print(hex(string.format("%bd", 65)))
print(hex(string.format("%bw%bb%bx", 0x1234, 300, 1)))
print(hex(string.format("%bF", 1)), hex(string.format("%bf", 1)))

-- %Q round trip of every byte
local all = {}
for i = 0, 255 do all[i + 1] = string.char(i) end
all = table.concat(all)
print(loadstring("return " .. string.format("%Q", all))() == all)
local units = L""
for _, u in ipairs({0, 7, 34, 92, 65, 200, 0x263A, 0xFFFF}) do
    units = units .. loadstring("return L\"\\x" .. string.format("%04x", u) .. "\"")()
end
print(loadstring("return " .. string.format("%Q", units))() == units)

-- errors
print(pcall(string.format, "%1$d", 1))
print(pcall(string.format, "%123d", 1))
print(pcall(string.format, "%1.123f", 1))
print(pcall(string.format, "%------------------d", 1), pcall(string.format, "%-------------------d", 1))
print(pcall(string.format, "%y", 1))
print(pcall(string.format, "%d", "x"))
print(pcall(string.format, "%d"))
print(pcall(string.format, "%s", L"w"))
print(pcall(string.format, "abc%"))

-- numbers as the original run time printed them
print(1e20, -1e-20, 1 / 0, -1 / 0, 2 ^ 0.5, math.pow(2, 0.5))
print(0 / 0 ~= 0 / 0, tostring(0 / 0))
print(string.format("%g %f %e", 1 / 0, -1 / 0, 1 / 0))
