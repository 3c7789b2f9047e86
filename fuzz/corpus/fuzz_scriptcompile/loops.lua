repeat
  for k, v in pairs(t) do
    while v do local c = function() return v end continue 3 end
  end
until x
local function g(...) return arg.n end
