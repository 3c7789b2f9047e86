loadcount = (loadcount or 0) + 1
seenname = _REQUIREDNAME
return "counter module"
