-- string.lualex decodes the body of a string literal.
local function hex(s)
    return (string.gsub(s, ".", function(c) return string.format("%02X ", string.byte(c)) end))
end

print(hex(string.lualex("\\x41\\66z", 0)))
print(hex(string.lualex("\\x41\\66z", 1)))
print(hex(string.lualex("\\x263A", 1)))
print(hex(string.lualex("\\x263A", 0)))
print(hex(string.lualex("\\q\\\\\\\"", 0)))
print(hex(string.lualex("\\a\\b\\f\\n\\r\\t\\v", 0)))
print(hex(string.lualex("\\xg\\300\\1234", 0)))
print(hex(string.lualex("end\\", 0)))
print(string.lualex("", 1) == "")
print(pcall(string.lualex, "x"))
