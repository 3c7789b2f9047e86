// The compiled chunk format shared by the dumper and the loader: a 22-byte
// header, then the main function and its nested functions, every multi-byte
// item in the byte order of the machine that wrote it.
#pragma once

#include <bit>

inline constexpr char LUA_SIGNATURE[] = "\033Lua";
inline constexpr int VERSION = 0x50;
// Highest and lowest versions the loader accepts.
inline constexpr int VERSION_MAJOR = 5;
inline constexpr int VERSION_MINOR = 0;
// The chunk's fixed item sizes: ints and size fields stay 32-bit on every host.
inline constexpr int CHUNK_INT_SIZE = 4;
inline constexpr int CHUNK_SIZE_SIZE = 4;
inline constexpr int CHUNK_INSTRUCTION_SIZE = 4;
inline constexpr int CHUNK_NUMBER_SIZE = 8;
// Identifies the number format: the double nearest to 3.14159265358979323846e7.
inline constexpr double TEST_NUMBER = 31415926.535897933;
// The source name of chunks written without debug information.
inline constexpr char STRIPPED_SOURCE[] = "=(none)";

// Constant types in a chunk.
inline constexpr int CHUNK_NIL = 0;
inline constexpr int CHUNK_NUMBER = 3;
inline constexpr int CHUNK_STRING = 4;
inline constexpr int CHUNK_WSTRING = 9;

// 1 on a little-endian host, 0 on a big-endian one (the header's byte-order byte).
constexpr int luaU_endianness() { return std::endian::native == std::endian::little ? 1 : 0; }
