#include "core/platform/memoryfile.h"

#include "core/platform/filesystem.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool TMemoryFile::Open(const TString& location, int mode)
{
    Close();
    if (mode != kFileReadBinary && mode != kFileReadText)
        return false;
    const char* text = location.CStr();
    const char* comma = std::strchr(text, ',');
    if (text[0] != '&' || !comma)
        return false;
    const uintptr_t address = static_cast<uintptr_t>(std::strtoull(text + 1, nullptr, 10));
    if (!address)
        return false;
    mData = reinterpret_cast<const unsigned char*>(address);
    mSize = std::atoi(comma + 1);
    mPosition = 0;
    mMode = mode;
    return true;
}

void TMemoryFile::Close()
{
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
}

void TMemoryFile::Unget()
{
    Seek(-1, kSeekCurrent);
}

void TMemoryFile::Seek(int offset, int origin)
{
    int position = mPosition;
    if (origin == kSeekCurrent)
        position += offset;
    else if (origin == kSeekStart)
        position = offset;
    else if (origin == kSeekEnd)
        position = mSize + offset;
    else
        return;
    // Neither end lets the position leave the block.
    mPosition = position < 0 ? 0 : (position > mSize ? mSize : position);
}

int TMemoryFile::Read(void* buffer, int count)
{
    if (!mData || count <= 0)
        return 0;
    const int available = mSize - mPosition;
    if (count > available)
        count = available;
    auto* out = static_cast<unsigned char*>(buffer);
    if (mMode != kFileReadText) {
        std::memcpy(out, mData + mPosition, static_cast<size_t>(count));
        mPosition += count;
        return count;
    }
    int stored = 0;
    while (stored < count && mPosition < mSize) {
        const unsigned char c = mData[mPosition++];
        if (c != '\r')
            out[stored++] = c;
    }
    return stored;
}

void RegisterMemoryFile(const TString& name, const void* address, unsigned size)
{
    if (!address) {
        RemoveFileLocation(name);
        return;
    }
    char location[64];
    std::snprintf(location, sizeof(location), "&%" PRIuPTR ",%u", reinterpret_cast<uintptr_t>(address), size);
    SetFileLocation(name, location);
}
