// The virtual file system.
#include "core/platform/filesystem.h"

#include "core/platform/application.h"
#include "core/platform/diskfiledata.h"
#include "core/platform/filefinder.h"
#include "core/platform/flatfilemap.h"
#include "core/platform/memoryfile.h"
#include "core/platform/settings.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Excluded-name lists this large are taken for damaged and ignored.
constexpr long kExcludeListLimit = 100000;

// The state behind the functions of this file. Scans, archive mounts and resolved data-folder
// names fill mLocations, which maps a lowered key to a location; ResolvePath reads it first.
// mExcluded holds the names from the exclusion list, and the three folders are the native roots of
// the prefixes, empty until SetDataFolders runs.
struct TFileIndex {
    std::map<TString, TString> mLocations;
    std::set<TString> mExcluded;
    TString mUserFolder;
    TString mCommonFolder;
    TString mDesktopFolder;
};

TFileIndex& Index()
{
    static TFileIndex index;
    return index;
}

bool StartsWith(const TString& text, const char* prefix)
{
    return std::strncmp(text.CStr(), prefix, std::strlen(prefix)) == 0;
}

// Index keys: lower case, with "/" between names.
TString KeyOf(const TString& name)
{
    TString key = name;
    key.ToLower();
    key.Replace("\\", "/", TString::kReplaceAll);
    return key;
}

// A relative path that stays inside its folder: not absolute, no ".." step.
bool StaysInside(const TString& relative)
{
    if (relative.CharAt(0) == '/')
        return false;
    const char* p = relative.CStr();
    while (*p) {
        const char* end = p;
        while (*end && *end != '/')
            ++end;
        // Only a step of exactly two dots is refused: "a/../b" fails, while "a..b/c" passes.
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            return false;
        p = *end ? end + 1 : end;
    }
    return true;
}

// Names the root by member pointer, so the table can be constant while the folder is read at each
// lookup.
struct TDataPrefix {
    const char* mPrefix;
    TString TFileIndex::*mFolder;
};

const TDataPrefix kDataPrefixes[] = {
    {"user:", &TFileIndex::mUserFolder},
    {"common:", &TFileIndex::mCommonFolder},
    {"desktop:", &TFileIndex::mDesktopFolder},
};

// Creates the missing folders of a write path below the user or common folder.
void CreateFoldersFor(const TString& path)
{
    TFileIndex& index = Index();
    for (const TString* root : {&index.mUserFolder, &index.mCommonFolder}) {
        // The character after the root must be a slash, or root "/d/user" would also match
        // "/d/user2/a".
        if (root->IsEmpty() || !StartsWith(path, root->CStr()) || path.CharAt(root->Length()) != '/')
            continue;
        TString base = *root;
        const TString rest = path.Substring(root->Length() + 1);
        int start = 0;
        // Creates one level per slash: for "a/b/c.dat" first "a", then "a/b". The last part has no
        // slash after it and is left for the open to create.
        for (int slash; (slash = rest.FindChar('/', 0, start)) >= 0; start = slash + 1) {
            base.AppendChar('/');
            base.Append(rest.Substring(static_cast<unsigned>(start), slash - start));
            if (access(base.CStr(), R_OK | W_OK) != 0)
                mkdir(base.CStr(), 0755);
        }
        return;
    }
}

void ReadExcludeList(const char* fileName)
{
    FILE* file = std::fopen(fileName, "rb");
    if (!file)
        return;
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    if (size > 0 && size < kExcludeListLimit) {
        std::fseek(file, 0, SEEK_SET);
        std::unique_ptr<char[]> text(new char[static_cast<size_t>(size) + 1]);
        const size_t read = std::fread(text.get(), 1, static_cast<size_t>(size), file);
        text[read] = '\0';
        ParseExcludeList(text.get());
    }
    std::fclose(file);
}

} // namespace

TString ResolvePath(const TString& name, bool mustExist)
{
    TFileIndex& index = Index();
    const TString key = KeyOf(name);
    // An indexed name is answered without touching the disk, even with mustExist; an empty
    // location counts as not indexed.
    const auto found = index.mLocations.find(key);
    if (found != index.mLocations.end() && !found->second.IsEmpty())
        return found->second;

    if (StartsWith(key, "::")) {
        // Native paths keep their case.
        TString path = name.Substring(2);
        path.Replace("\\", "/", TString::kReplaceAll);
        return !mustExist || access(path.CStr(), R_OK) == 0 ? path : TString();
    }
    // Exclusion blocks only lookups that need an existing file; a name about to be written passes.
    if (mustExist && index.mExcluded.count(key))
        return TString();

    for (const TDataPrefix& data : kDataPrefixes) {
        if (!StartsWith(key, data.mPrefix))
            continue;
        const TString& folder = index.*data.mFolder;
        const TString relative = key.Substring(TString(data.mPrefix).Length());
        if (folder.IsEmpty() || !StaysInside(relative))
            return TString();
        const TString path = folder.ConcatChar('/').Concat(relative);
        if (mustExist && access(path.CStr(), R_OK | W_OK) != 0)
            return TString();
        index.mLocations[key] = path;
        return path;
    }
    // The index keys assets without this part: "assets/ui/x.png" is looked up as "ui/x.png".
    if (StartsWith(key, "assets/"))
        return ResolvePath(key.Substring(7), false);
    return TString();
}

bool TFile::Open(const TString& name, int mode)
{
    Close();
    const TString location = ResolvePath(name, mode < kFileWriteBinary);
    if (location.IsEmpty())
        return false;
    std::unique_ptr<TFileData> data;
    // The first character selects the back end: '@' an archive member, '&' a memory block,
    // anything else a native path.
    if (location.CharAt(0) == '@') {
        data = std::make_unique<TFlatFileMap>();
    } else if (location.CharAt(0) == '&') {
        data = std::make_unique<TMemoryFile>();
    } else {
        if (mode >= kFileWriteBinary)
            CreateFoldersFor(location);
        data = std::make_unique<TDiskFileData>();
    }
    if (!data->Open(location, mode))
        return false;
    // Ownership moves over only after a successful open, so IsOpen stays false on every failure.
    mData = data.release();
    return true;
}

bool FileExists(const TString& name)
{
    return !ResolvePath(name, true).IsEmpty();
}

bool FileDelete(const TString& name)
{
    const TString location = ResolvePath(name, true);
    if (location.IsEmpty() || location.CharAt(0) == '@' || location.CharAt(0) == '&')
        return false;
    const TString key = KeyOf(name);
    // Checked on the virtual name, since a native path no longer tells which root it came from.
    // Two dots anywhere refuse the name, even inside a file name.
    if (!(StartsWith(key, "user:") || StartsWith(key, "common:")) || key.Find("..") >= 0)
        return false;
    if (std::remove(location.CStr()) != 0)
        return false;
    // Without this, ResolvePath would go on answering with the path of the deleted file.
    Index().mLocations.erase(key);
    return true;
}

bool FileEnumerate(const TString& prefix, TString& name, bool recursive)
{
    const std::map<TString, TString>& locations = Index().mLocations;
    TString lowered = prefix;
    lowered.ToLower();
    // The last returned name is the whole state of the walk: the search resumes at the first key
    // after it, so entries may be added or removed between calls.
    auto it = locations.upper_bound(name.IsEmpty() ? lowered : name);
    if (!recursive) {
        // Searching starts one past the prefix, so its own separator is not counted: with prefix
        // "ui", "ui/x.png" is kept and "ui/icons/y.png" skipped.
        while (it != locations.end() && it->first.Find("/", 0, static_cast<int>(lowered.Length()) + 1) >= 0)
            ++it;
    }
    if (it == locations.end() || !StartsWith(it->first, lowered.CStr()))
        return false;
    name = it->first;
    return true;
}

void BuildAssetIndex()
{
    RegisterSystemCursorImage();
    // Must come before the scans, which test each entry against the excluded names while indexing.
    ReadExcludeList(IsEnabled("foreglance") ? "foreglance.txt" : "final.txt");
    ScanAssetFolder("assets", TString());
    // Inside a host window only the assets count.
    if (GetConfig("activex") == TString("1"))
        return;
    // SetDataFolders must have run by now. Archive members are entered without a prefix, so an
    // archive in these folders replaces an asset of the same name.
    const TFileIndex& index = Index();
    if (!index.mUserFolder.IsEmpty())
        ScanAssetFolder(index.mUserFolder, "user:");
    if (!index.mCommonFolder.IsEmpty())
        ScanAssetFolder(index.mCommonFolder, "common:");
}

// Recurses through a folder tree, building keys in one of two ways: with a prefix, the prefix
// itself grows by each folder name ("user:" becomes "user:saves/"); without one, the part below
// "assets" is taken from the native path.
void ScanAssetFolder(const TString& folder, const TString& prefix)
{
    // Archives first, so loose files replace members of the same name.
    MountArchives(folder);
    TFileIndex& index = Index();
    const TString loweredPrefix = KeyOf(prefix);
    TString relative;
    if (loweredPrefix.IsEmpty()) {
        const TString loweredFolder = KeyOf(folder);
        relative = StartsWith(loweredFolder, "assets") ? loweredFolder.Substring(7) : loweredFolder;
        if (!relative.IsEmpty())
            relative.AppendChar('/');
    }
    TFileFinder finder(folder.CStr());
    TString entry;
    bool isFolder = false;
    while (finder.Next(entry, &isFolder)) {
        const TString lowered = KeyOf(entry);
        const TString key = loweredPrefix.Concat(relative).Concat(lowered);
        // An excluded folder name skips its whole tree.
        if (index.mExcluded.count(key))
            continue;
        const TString path = folder.ConcatChar('/').Concat(entry);
        if (isFolder) {
            if (lowered == TString(".svn"))
                continue;
            ScanAssetFolder(path, loweredPrefix.IsEmpty() ? TString() : loweredPrefix.Concat(lowered).ConcatChar('/'));
        } else {
            index.mLocations[key] = path;
        }
    }
}

void ParseExcludeList(const char* text)
{
    std::set<TString>& excluded = Index().mExcluded;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
            ++p;
        const char* start = p;
        while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
            ++p;
        // Only trailing blanks lead here: the end of the text came before another token.
        if (p == start)
            break;
        TString token(start, static_cast<unsigned>(p - start));
        token.ToLower();
        // Given "a.png -* b.png", only "b.png" stays excluded.
        if (token == TString("-*"))
            excluded.clear();
        else
            excluded.insert(token);
    }
}

bool IsNameAllowed(const TString& name)
{
    return Index().mExcluded.count(KeyOf(name)) == 0;
}

// Changes the roots alone; names already indexed keep the paths they were resolved to.
void SetDataFolders(const TString& user, const TString& common, const TString& desktop)
{
    TFileIndex& index = Index();
    index.mUserFolder = user;
    index.mCommonFolder = common;
    index.mDesktopFolder = desktop;
}

TString GetUserDataFolder()
{
    return Index().mUserFolder;
}

TString GetCommonDataFolder()
{
    return Index().mCommonFolder;
}

void SetFileLocation(const TString& name, const TString& location)
{
    Index().mLocations[KeyOf(name)] = location;
}

void RemoveFileLocation(const TString& name)
{
    Index().mLocations.erase(KeyOf(name));
}

void ClearFileIndex()
{
    TFileIndex& index = Index();
    index.mLocations.clear();
    index.mExcluded.clear();
    index.mUserFolder = TString();
    index.mCommonFolder = TString();
    index.mDesktopFolder = TString();
}
