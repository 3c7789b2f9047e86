#pragma once
// The back end of "&" locations: a block of the program's own memory that
// its registrant keeps alive, read-only.
#include "core/platform/file.h"

class TMemoryFile : public TFileData {
public:
    bool Open(const TString& location, int mode) override;
    void Close() override;
    void Unget() override;
    void Seek(int offset, int origin) override;
    int Length() override { return mSize; }
    int Tell() override { return mPosition; }
    int Read(void* buffer, int count) override;
    int Write(const void*, int) override { return 0; }
    bool Eof() override { return mPosition >= mSize; }

private:
    const unsigned char* mData = nullptr;
    int mSize = 0;
    int mPosition = 0;
    int mMode = 0;
};

// Serves a memory block under a virtual name; a null address removes it.
// The location holds the full address, whatever the pointer width.
void RegisterMemoryFile(const TString& name, const void* address, unsigned size);

// The reading rules shared by the back ends that read a block of bytes in
// place. Reads at most count bytes from position (advancing it); the text
// mode drops the carriage return of each CR LF pair.
int ReadBlockBytes(const unsigned char* data, int size, int& position, void* buffer, int count, int mode);
// The position a seek reaches, kept within 0 to size; false for an unknown
// origin. beyond tells whether the seek asked for more than the size.
bool SeekBlockPosition(int& position, int size, int offset, int origin, bool* beyond = nullptr);
