#pragma once
// Where the running program lives.
#include <string>

// The real path of the program file ("" when the system cannot tell).
std::string GetProgramPath();

// The folder of the program file with a trailing slash.
std::string GetProgramFolder();
