#pragma once
// How the interpreter reads the files scripts name (luaL_loadfile, and
// through it loadfile, dofile and require). On its own it knows only native
// files, written "::path" as the program's file system writes them, so the
// stand-alone tools need nothing but the C library. A program with a file
// system installs an opener that resolves every name the program knows.
#include <cstddef>
#include <memory>

class TScriptFile {
public:
    virtual ~TScriptFile() = default;
    // Up to size bytes; 0 at the end of the file or when reading fails.
    virtual size_t Read(char* buffer, size_t size) = 0;
    // Whether reading stopped on a failure rather than at the end.
    virtual bool Failed() = 0;
};

// Opens a named file for reading its bytes as they are; nullptr (errno
// telling why when known) when it cannot be opened.
using TScriptFileOpener = std::unique_ptr<TScriptFile> (*)(const char* name);

// nullptr restores the native opener.
void SetScriptFileOpener(TScriptFileOpener opener);
std::unique_ptr<TScriptFile> OpenScriptFile(const char* name);
