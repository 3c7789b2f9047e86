-- require searches LUA_PATH, records what modules return and loads once.
LUA_PATH = "::lib/?.lua"
local first = require("counter")
local second = require("counter")
print(first, second, loadcount, _REQUIREDNAME)
print(require("nothing"), _LOADED["nothing"])
print(pcall(require, "missing"))
print(pcall(require, "broken"))
LUA_PATH = nil
print(pcall(require, "absent"))
_LOADED = nil
print(pcall(require, "counter"))
