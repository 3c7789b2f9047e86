#pragma once
// Reads the whole input file of a command-line tool. Anything that is not a
// readable file (a folder, a missing or unreadable path) gives the reason in
// error, never an exception.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

inline bool ReadSourceFile(const char* path, std::string& text, std::string& error)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    text.clear();
    char block[65536];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        text.append(block, got);
    const bool failed = std::ferror(file) != 0;
    const int code = errno;
    std::fclose(file);
    if (failed)
        error = std::strerror(code);
    return !failed;
}
