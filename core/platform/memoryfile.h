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
void RegisterMemoryFile(const TString& name, const void* address, unsigned size);
