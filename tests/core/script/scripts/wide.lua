-- Wide strings reaching functions that need narrow text.
print(pcall(string.upper, L"abc"))
print(pcall(string.rep, L"a", 2))
print(pcall(table.concat, {L"a"}))
print(string.len(tostring(L"abc")), type(towstring(L"abc")))
print(tostring(L""), string.len(tostring(L"")))
print(pcall(error, L"wide message"))
