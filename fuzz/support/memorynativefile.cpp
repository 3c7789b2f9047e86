/*
 * Keeps one anonymous memory file open for the object's lifetime and builds names from its
 * descriptor, so the names stop working once the destructor closes it.
 */
#include "fuzz/support/memorynativefile.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

TMemoryNativeFile::TMemoryNativeFile() : mDescriptor(memfd_create("mqfuzz", MFD_CLOEXEC))
{
    if (mDescriptor < 0)
        std::abort();
    mPath = TString::Format("/proc/self/fd/%d", mDescriptor);
    mName = TString("::").Concat(mPath);
}

TMemoryNativeFile::~TMemoryNativeFile()
{
    close(mDescriptor);
}

void TMemoryNativeFile::Write(const uint8_t* data, size_t size)
{
    // Without this, a shorter input would keep the tail of a longer one before it.
    if (ftruncate(mDescriptor, 0) != 0)
        std::abort();
    size_t written = 0;
    while (written < size) {
        // pwrite may take fewer bytes than asked, so each pass resumes at written.
        const ssize_t count = pwrite(mDescriptor, data + written, size - written, static_cast<off_t>(written));
        if (count <= 0)
            std::abort();
        written += static_cast<size_t>(count);
    }
}
