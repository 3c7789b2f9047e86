#pragma once
// A native file that lives only in memory (an anonymous memory file): the
// readers open it by its "::/proc/self/fd/<n>" name through the same code as
// any file on disk, and nothing is left behind, even when the process dies.
#include "core/platform/string.h"

#include <cstddef>
#include <cstdint>

class TMemoryNativeFile {
public:
    TMemoryNativeFile();
    ~TMemoryNativeFile();
    TMemoryNativeFile(const TMemoryNativeFile&) = delete;
    TMemoryNativeFile& operator=(const TMemoryNativeFile&) = delete;

    // Replaces the whole content.
    void Write(const uint8_t* data, size_t size);
    // The virtual name: "::" and the native path.
    const TString& Name() const { return mName; }
    const TString& Path() const { return mPath; }

private:
    int mDescriptor;
    TString mPath;
    TString mName;
};
