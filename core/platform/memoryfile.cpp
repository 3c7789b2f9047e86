// The back end of "&" locations.
#include "core/platform/memoryfile.h"

#include "core/platform/filesystem.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool TMemoryFile::Open(const TString& location, int mode)
{
    // Closing first means that a refused location leaves an empty file, from which Read returns 0,
    // and not the previous block.
    Close();
    if (mode != kFileReadBinary && mode != kFileReadText)
        return false;
    const char* text = location.CStr();
    const char* comma = std::strchr(text, ',');
    if (text[0] != '&' || !comma)
        return false;
    // Parsing stops at the comma, so "&4096,16" gives address 4096 and then size 16.
    const uintptr_t address = static_cast<uintptr_t>(std::strtoull(text + 1, nullptr, 10));
    if (!address)
        return false;
    // The size is read wider than int so that one above INT32_MAX is refused instead of wrapping.
    // RegisterMemoryFile accepts such a size, so the refusal comes only here.
    const long long size = std::strtoll(comma + 1, nullptr, 10);
    if (size < 0 || size > INT32_MAX)
        return false;
    mData = reinterpret_cast<const unsigned char*>(address);
    mSize = static_cast<int>(size);
    mPosition = 0;
    mMode = mode;
    return true;
}

void TMemoryFile::Close()
{
    // The block is just forgotten, never freed, since it belongs to its registrant.
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
}

void TMemoryFile::Unget()
{
    // This steps back one raw byte and stays at 0 at the start. After a CR LF pair read as text it
    // lands on the line feed, which is then read again.
    Seek(-1, kSeekCurrent);
}

void TMemoryFile::Seek(int offset, int origin)
{
    SeekBlockPosition(mPosition, mSize, offset, origin);
}

int TMemoryFile::Read(void* buffer, int count)
{
    return mData ? ReadBlockBytes(mData, mSize, mPosition, buffer, count, mMode) : 0;
}

int ReadBlockBytes(const unsigned char* data, int size, int& position, void* buffer, int count, int mode)
{
    if (count <= 0 || position >= size)
        return 0;
    // Subtracting from size avoids the overflow that position + count could cause with a large
    // count.
    const int available = size - position;
    if (count > available)
        count = available;
    auto* out = static_cast<unsigned char*>(buffer);
    if (mode != kFileReadText) {
        std::memcpy(out, data + position, static_cast<size_t>(count));
        position += count;
        return count;
    }
    // Only the return of a CR LF pair goes, as on disk: a lone return is
    // data.
    int stored = 0;
    // The limit counts stored bytes, not consumed ones: "a\r\nb" with a count of 3 stores three
    // bytes and moves the position by 4.
    while (stored < count && position < size) {
        const unsigned char c = data[position++];
        // The position is already past c, so the test against size must precede the look at the
        // next byte; a return that ends the block is kept.
        if (c != '\r' || position == size || data[position] != '\n')
            out[stored++] = c;
    }
    return stored;
}

bool SeekBlockPosition(int& position, int size, int offset, int origin, bool* beyond)
{
    long long target = position;
    if (origin == kSeekCurrent)
        target += offset;
    else if (origin == kSeekStart)
        target = offset;
    else if (origin == kSeekEnd)
        target = static_cast<long long>(size) + offset;
    else
        return false;
    // This has to be taken before the clamp hides the excess. Landing exactly on size is not
    // beyond.
    if (beyond)
        *beyond = target > size;
    // Neither end lets the position leave the block.
    position = static_cast<int>(target < 0 ? 0 : (target > size ? size : target));
    return true;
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
