// Read-only mappings of whole files.
#include "core/platform/filemaphandler.h"

#include "core/platform/nativepath.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// Maps a regular file read-only and hands out its bytes as a view and a size. The handler holds
// the mapping through a shared pointer, so archive members can keep a share after the handler has
// moved on to another file.
TFileMapData::~TFileMapData()
{
    Close();
}

bool TFileMapData::Open(const TString& path)
{
    Close();
    const TString native = path.Substring(0, 2) == TString("::") ? path.Substring(2) : path;
    const TString fullPath = GetFullPath(native);
    if (fullPath.IsEmpty())
        return false;
    mFile = ::open(fullPath.CStr(), O_RDONLY | O_CLOEXEC);
    if (mFile < 0)
        return false;
    struct stat info {};
    if (::fstat(mFile, &info) != 0 || !S_ISREG(info.st_mode)) {
        Close();
        return false;
    }
    mSize = static_cast<size_t>(info.st_size);
    // An empty file has nothing to map; its view is a valid empty range.
    if (mSize == 0) {
        static const unsigned char kEmpty = 0;
        mView = &kEmpty;
        return true;
    }
    void* view = ::mmap(nullptr, mSize, PROT_READ, MAP_PRIVATE, mFile, 0);
    if (view == MAP_FAILED) {
        Close();
        return false;
    }
    mView = static_cast<const unsigned char*>(view);
    return true;
}

void TFileMapData::Close()
{
    // For an empty file the view points at the static byte in Open, which was never mapped, hence
    // the size test.
    if (mView && mSize)
        ::munmap(const_cast<unsigned char*>(mView), mSize);
    mView = nullptr;
    mSize = 0;
    if (mFile >= 0)
        ::close(mFile);
    mFile = -1;
}

TFileMapHandler::TFileMapHandler() : mData(std::make_shared<TFileMapData>()) {}

TFileMapHandler::~TFileMapHandler() = default;

bool TFileMapHandler::Open(const TString& path)
{
    Close();
    mPath = path;
    return mData->Open(path);
}

void TFileMapHandler::Close()
{
    // Swaps in a fresh object instead of closing the shared one, whose view open members may still
    // be reading.
    mData = std::make_shared<TFileMapData>();
}
