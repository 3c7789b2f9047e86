// File objects.
#include "core/platform/file.h"

#include "core/script/scriptfile.h"

#include <memory>

namespace {

// Adapts a TFile to the script reader's interface. The file is a member, so it closes when the
// reader destroys this object.
class TVirtualScriptFile final : public TScriptFile {
public:
    size_t Read(char* buffer, size_t size) override
    {
        const int got = mFile.Read(buffer, static_cast<int>(size));
        // A negative count must not reach the unsigned result, where it would look like a huge
        // read.
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
    bool Failed() override { return false; }

    TFile mFile;
};

std::unique_ptr<TScriptFile> OpenVirtualScriptFile(const char* name)
{
    auto file = std::make_unique<TVirtualScriptFile>();
    // On failure the unique_ptr frees the unused object and the caller gets null.
    if (!file->mFile.Open(TString(name), kFileReadBinary))
        return nullptr;
    return file;
}

// Every program that has files has them for its scripts too: script files
// are virtual names (assets, archive members, data folders, "::" paths).
[[maybe_unused]] const bool kScriptFilesInstalled = (SetScriptFileOpener(OpenVirtualScriptFile), true);

} // namespace

TFile::~TFile()
{
    Close();
}

void TFile::Close()
{
    // This object owns its back end. Deleting null does nothing, so Close may be repeated, and the
    // null pointer makes the other methods take their answers for a closed file.
    delete mData;
    mData = nullptr;
}

void TFile::Seek(int offset, int origin)
{
    if (mData)
        mData->Seek(offset, origin);
}

int TFile::Length()
{
    return mData ? mData->Length() : 0;
}

int TFile::Tell()
{
    // -1 tells a closed file apart from one standing at position 0.
    return mData ? mData->Tell() : -1;
}

int TFile::Read(void* buffer, int count)
{
    return mData ? mData->Read(buffer, count) : 0;
}

int TFile::Write(const void* buffer, int count)
{
    return mData ? mData->Write(buffer, count) : 0;
}

void TFile::Unget()
{
    if (mData)
        mData->Unget();
}

bool TFile::Eof()
{
    return !mData || mData->Eof();
}

TFile* FileOpen(const TString& name, int mode)
{
    // The caller owns the returned object and ends it with FileClose; null means the name could
    // not be opened.
    TFile* file = new TFile;
    if (!file->Open(name, mode)) {
        delete file;
        return nullptr;
    }
    return file;
}

bool FileReadAll(const TString& name, std::vector<uint8_t>& bytes)
{
    TFile file;
    if (!file.Open(name, kFileReadBinary))
        return false;
    const int length = file.Length();
    bytes.assign(static_cast<size_t>(length > 0 ? length : 0), 0);
    // An empty file succeeds with an empty vector. A short read returns false but leaves bytes at
    // the full length, with zeros where nothing was read. A failed open leaves the caller's vector
    // untouched.
    return file.Read(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

void FileClose(TFile* file)
{
    // The destructor closes the file. Null is accepted here, while the other functions of this
    // group use the pointer unchecked.
    delete file;
}

void FileSeek(TFile* file, int offset, int origin)
{
    file->Seek(offset, origin);
}

int FileTell(TFile* file)
{
    return file->Tell();
}

int FileRead(TFile* file, void* buffer, int count)
{
    return file->Read(buffer, count);
}

int FileWrite(TFile* file, const void* buffer, int count)
{
    return file->Write(buffer, count);
}

int FileEof(TFile* file)
{
    return file->Eof() ? 1 : 0;
}

int FileGetc(TFile* file)
{
    if (file->Eof())
        return -1;
    unsigned char byte = 0;
    // The end may show only when a read finds nothing, so the count is tested as well. The
    // unsigned byte keeps 0xFF as 255, distinct from -1.
    return file->Read(&byte, 1) == 1 ? byte : -1;
}

void FileUngetc(TFile* file)
{
    file->Unget();
}

int FileError(TFile* file)
{
    // The answer depends only on whether the file is open, not on how earlier reads or writes
    // went.
    return file->IsOpen() ? 0 : 1;
}
