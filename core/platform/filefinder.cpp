// One open listing of a native folder.
#include "core/platform/filefinder.h"

#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

// Lists one native folder through opendir and readdir, holding at most one open directory stream,
// which is closed by the next Open, by reaching the last entry or by destruction.
TFileFinder::TFileFinder(const char* folder)
{
    Open(folder);
}

TFileFinder::~TFileFinder()
{
    Close();
}

void TFileFinder::Close()
{
    if (mDir)
        closedir(static_cast<DIR*>(mDir));
    mDir = nullptr;
}

void TFileFinder::Open(const char* folder)
{
    Close();
    if (!folder)
        return;
    mFolder = TString(folder);
    // Next glues entry names straight onto this path, so it has to end in a slash.
    if (mFolder.IsEmpty() || mFolder.CharAt(mFolder.Length() - 1) != '/')
        mFolder.AppendChar('/');
    mDir = opendir(mFolder.CStr());
}

bool TFileFinder::Next(TString& name, bool* isFolder)
{
    while (mDir) {
        const dirent* entry = readdir(static_cast<DIR*>(mDir));
        if (!entry) {
            Close();
            return false;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        bool folder = entry->d_type == DT_DIR;
        // Some file systems report no entry type, and a link reports itself; stat follows it to
        // the target, so a link to a folder counts as a folder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info {};
            folder = stat(mFolder.Concat(entry->d_name).CStr(), &info) == 0 && S_ISDIR(info.st_mode);
        }
        if (folder && !isFolder)
            continue;
        name = TString(entry->d_name);
        if (isFolder)
            *isFolder = folder;
        return true;
    }
    return false;
}
