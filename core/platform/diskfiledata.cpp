// The disk back end.
#include "core/platform/diskfiledata.h"

namespace {

int SeekOrigin(int origin)
{
    switch (origin) {
    case kSeekStart:
        return SEEK_SET;
    case kSeekEnd:
        return SEEK_END;
    default:
        return SEEK_CUR;
    }
}

} // namespace

TDiskFileData::~TDiskFileData()
{
    Close();
}

bool TDiskFileData::Open(const TString& path, int mode)
{
    // The previous file is closed first, so even a failed Open leaves nothing of it in use.
    Close();
    if (path.IsEmpty())
        return false;
    // The C library on this system has no text mode; text modes open the
    // bytes and reading drops carriage returns before line feeds.
    static const char* const kModes[] = {"rb", "rb", "wb", "wb", "ab", "ab"};
    // An unknown mode becomes text reading, which also keeps the index inside kModes. Odd modes
    // are the text ones.
    if (mode < 0 || mode > kFileAppendText)
        mode = kFileReadText;
    mTextMode = (mode & 1) != 0;
    mFile = std::fopen(path.CStr(), kModes[mode]);
    mLastByte = -1;
    return mFile != nullptr;
}

void TDiskFileData::Close()
{
    if (mFile)
        std::fclose(mFile);
    mFile = nullptr;
}

void TDiskFileData::Unget()
{
    if (!mFile)
        return;
    // Only the last byte of the latest successful read can go back. Clearing it makes a second
    // Unget do nothing until more is read, as the C library promises room for just one byte.
    if (mLastByte >= 0)
        std::ungetc(mLastByte, mFile);
    mLastByte = -1;
}

void TDiskFileData::Seek(int offset, int origin)
{
    if (mFile)
        std::fseek(mFile, offset, SeekOrigin(origin));
}

int TDiskFileData::Length()
{
    if (!mFile)
        return 0;
    // The size is found by seeking to the end, then the old position is restored. It counts the
    // bytes on disk, so a text-mode Read of the whole file can return fewer.
    const long position = std::ftell(mFile);
    std::fseek(mFile, 0, SEEK_END);
    const long length = std::ftell(mFile);
    std::fseek(mFile, position, SEEK_SET);
    return static_cast<int>(length);
}

int TDiskFileData::Tell()
{
    return mFile ? static_cast<int>(std::ftell(mFile)) : 0;
}

int TDiskFileData::Read(void* buffer, int count)
{
    if (!mFile || count <= 0)
        return 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    int stored = 0;
    if (!mTextMode) {
        stored = static_cast<int>(std::fread(bytes, 1, static_cast<size_t>(count), mFile));
    } else {
        while (stored < count) {
            int c = std::fgetc(mFile);
            if (c == EOF)
                break;
            // A CR is dropped only before LF: "a\r\nb" is stored as "a\nb". After a lone CR the
            // byte looked at is pushed back for the next turn, and count limits the stored bytes,
            // not those taken from disk.
            if (c == '\r') {
                const int next = std::fgetc(mFile);
                if (next == '\n')
                    c = next;
                else if (next != EOF)
                    std::ungetc(next, mFile);
            }
            bytes[stored++] = static_cast<unsigned char>(c);
        }
    }
    if (stored > 0)
        mLastByte = bytes[stored - 1];
    return stored;
}

int TDiskFileData::Write(const void* buffer, int count)
{
    if (!mFile || count <= 0)
        return 0;
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), mFile));
}

bool TDiskFileData::Eof()
{
    // The C library sets this flag only once a read has run into the end, so reading exactly the
    // last byte does not set it yet.
    return !mFile || std::feof(mFile) != 0;
}
