#pragma once
// The disk back end: a native file through the C library.
#include "core/platform/file.h"

#include <cstdio>

class TDiskFileData : public TFileData {
public:
    ~TDiskFileData() override;
    bool Open(const TString& path, int mode) override;
    void Close() override;
    void Unget() override;
    void Seek(int offset, int origin) override;
    int Length() override;
    int Tell() override;
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    bool Eof() override;

private:
    FILE* mFile = nullptr;
    int mLastByte = -1;
    // Text modes drop the CR of each CR LF pair on reading.
    bool mTextMode = false;
};
