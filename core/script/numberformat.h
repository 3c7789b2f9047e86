#pragma once
// Number texts as the game's scripts have always seen them: the original run
// time wrote exponents with at least three digits ("1e+020") and spelled the
// values that are not finite "1.#INF", "-1.#INF" and "-1.#IND". Scripts
// compare and store these texts, so every number-to-text path goes through
// here instead of the host C library's own spelling.
#include <cstddef>

// Room for any text luaO_number2str writes, terminator included.
constexpr std::size_t LUAI_NUMBUFFSIZE = 32;

// "%.14g" of value into out (at least LUAI_NUMBUFFSIZE bytes); returns the
// length written.
int luaO_number2str(double value, char* out);
// The length of luaO_number2str's text of value, found without writing it
// for the common whole numbers: `..` and table.concat measure before they
// write.
int luaO_number2strlen(double value);

// One floating-point conversion of printf style: spec is a complete
// conversion such as "%5.1f" or "%-+#10.3E" whose conversion letter is
// one of e, E, f, g, G. Writes at most size - 1 bytes and a terminator;
// returns the length written.
int luaO_formatfloat(char* out, std::size_t size, const char* spec, double value);
