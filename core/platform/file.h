#pragma once
// File objects. A TFile owns one back end chosen from the location its
// virtual name resolves to (core/platform/filesystem.h): a disk file, an
// archive member or a memory block. The C-style free functions let code
// written for FILE* handles work on TFile pointers.
#include "core/platform/string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// File modes, shared by every back end.
enum : int {
    kFileReadBinary = 0,
    kFileReadText = 1,
    kFileWriteBinary = 2,
    kFileWriteText = 3,
    kFileAppendBinary = 4,
    kFileAppendText = 5,
};

// Seek origins.
enum : int {
    kSeekCurrent = 0,
    kSeekStart = 1,
    kSeekEnd = 2,
};

class TFileData {
public:
    virtual ~TFileData() = default;
    virtual bool Open(const TString& location, int mode) = 0;
    virtual void Close() = 0;
    virtual void Unget() = 0;
    virtual void Seek(int offset, int origin) = 0;
    virtual int Length() = 0;
    virtual int Tell() = 0;
    virtual int Read(void* buffer, int count) = 0;
    virtual int Write(const void* buffer, int count) = 0;
    virtual bool Eof() = 0;
};

class TFile {
public:
    TFile() = default;
    ~TFile();
    TFile(const TFile&) = delete;
    TFile& operator=(const TFile&) = delete;

    // Resolves the virtual name and opens it (closing first when open).
    bool Open(const TString& name, int mode);
    void Close();
    bool IsOpen() const { return mData != nullptr; }

    void Seek(int offset, int origin);
    int Length();
    int Tell();
    int Read(void* buffer, int count);
    int Write(const void* buffer, int count);
    void Unget();
    bool Eof();

private:
    TFileData* mData = nullptr;
};

TFile* FileOpen(const TString& name, int mode);
// Reads a whole file in binary mode; false when it cannot be opened or read
// to its end.
bool FileReadAll(const TString& name, std::vector<uint8_t>& bytes);
void FileClose(TFile* file);
void FileSeek(TFile* file, int offset, int origin);
int FileTell(TFile* file);
int FileRead(TFile* file, void* buffer, int count);
int FileWrite(TFile* file, const void* buffer, int count);
int FileEof(TFile* file);
int FileGetc(TFile* file);
void FileUngetc(TFile* file);
int FileError(TFile* file);
