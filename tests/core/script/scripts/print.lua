-- print writes through the globals tostring and towstring.
print(L"wide", "narrow", L"\x263A")
local savedTostring = tostring
tostring = function(v) return "<" .. savedTostring(v) .. ">" end
print(1, "a", nil)
tostring = function() return {} end
local ok, msg = pcall(print, 1)
tostring = savedTostring
print(ok, msg)
print(setmetatable({}, {__tostring = function() return "custom" end}))
