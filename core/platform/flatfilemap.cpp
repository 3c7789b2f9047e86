// ".mqp" archives and the back end of their members.
#include "core/platform/flatfilemap.h"

#include "core/platform/filefinder.h"
#include "core/platform/filemaphandler.h"
#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "core/platform/memoryfile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Turns archive files into entries of the file index and serves reads of their members.
// MountArchives finds the archives in a folder; MountArchive checks the header and member table
// through an ordinary TFile, enters a location for each acceptable member and then maps the file
// into the table. TFlatFileMap later parses such a location, finds the archive by its number and
// reads from the mapping, of which it holds a share. Locations store table positions, so a slot
// must keep its archive for the life of the program.
constexpr char kArchiveMagic[] = "MQPK";

// Every mounted archive; a member's location names its archive by its
// position here, so entries are never removed or reordered.
std::vector<TFileMapHandler>& ArchiveTable()
{
    static std::vector<TFileMapHandler> table;
    return table;
}

bool ReadInt32(TFile& file, int32_t& value)
{
    // Assembled from bytes in unsigned arithmetic, so host byte order has no effect and the top
    // byte does not shift into a sign bit.
    unsigned char bytes[4];
    if (file.Read(bytes, 4) != 4)
        return false;
    value = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                 static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

// Names an archive may not mount: ones that would reach the player's own
// files or a native path, or step out of the asset tree.
bool IsMountableName(const TString& name)
{
    if (name.IsEmpty() || name.CharAt(0) == '/' || name.Find(":") >= 0)
        return false;
    // The added slashes let one search find ".." at the start, middle or end: "../a" becomes
    // "/../a/".
    const TString slashed = TString("/").Concat(name).ConcatChar('/');
    return slashed.Find("/../") < 0;
}

// Reads the decimal number at text, which must be there.
bool ParseNumber(const char*& text, long long& value)
{
    char* end = nullptr;
    value = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    text = end;
    return true;
}

} // namespace

bool TFlatFileMap::Open(const TString& location, int mode)
{
    Close();
    const char* text = location.CStr();
    if (text[0] != '@')
        return false;
    ++text;
    long long archive = 0;
    long long offset = 0;
    long long size = 0;
    // For "@2:100,50" this gives archive 2, offset 100 and size 50; each step runs only if the one
    // before it matched.
    if (!ParseNumber(text, archive) || *text++ != ':' || !ParseNumber(text, offset) || *text++ != ',' ||
        !ParseNumber(text, size))
        return false;
    const std::vector<TFileMapHandler>& table = ArchiveTable();
    if (archive < 0 || archive >= static_cast<long long>(table.size()))
        return false;
    const TFileMapHandler& handler = table[static_cast<size_t>(archive)];
    // A slot whose file could not be mapped stays in the table with no view.
    if (!handler.GetView()) {
        WriteLog("error reading %s from flat file", location.CStr());
        return false;
    }
    // Mounting checked the member against the archive; the file may have
    // changed before it was mapped, so the mapping is checked again.
    const long long mapped = static_cast<long long>(handler.GetSize());
    // Offset is tested against the mapping first, so the subtraction cannot go negative; with 1000
    // bytes mapped, offset 990 and size 20 fail because 20 > 10.
    if (offset < 0 || size < 0 || size > INT32_MAX || offset > mapped || size > mapped - offset) {
        WriteLog("error reading %s from flat file: outside the archive", location.CStr());
        return false;
    }
    mMapping = handler.GetData();
    mData = handler.GetView() + offset;
    mMode = mode;
    mSize = static_cast<int>(size);
    mPosition = 0;
    mEnd = false;
    return true;
}

void TFlatFileMap::Close()
{
    mMapping.reset();
    mData = nullptr;
    mSize = 0;
    mPosition = 0;
    mEnd = true;
}

void TFlatFileMap::Unget()
{
    Seek(-1, kSeekCurrent);
    mEnd = false;
}

void TFlatFileMap::Seek(int offset, int origin)
{
    bool beyond = false;
    if (SeekBlockPosition(mPosition, mSize, offset, origin, &beyond) && !beyond)
        mEnd = false;
}

int TFlatFileMap::Read(void* buffer, int count)
{
    if (!mData || count <= 0)
        return 0;
    // The end flag needs a request for more than is left: reading the last 10 bytes with count 10
    // leaves it clear, and the next read sets it.
    if (count > mSize - mPosition)
        mEnd = true;
    return ReadBlockBytes(mData, mSize, mPosition, buffer, count, mMode);
}

void MountArchives(const TString& folder)
{
    std::vector<TString> names;
    TFileFinder finder(folder.CStr());
    TString name;
    while (finder.Next(name)) {
        if (name.Find(".mqp") >= 0)
            names.push_back(name);
    }
    // Folder listings come in no fixed order; sorting makes the winner among equal member names
    // repeatable.
    std::sort(names.begin(), names.end());
    // Each archive is opened where it was found.
    for (const TString& archive : names)
        MountArchive(TString("::").Concat(folder).ConcatChar('/').Concat(archive));
}

void MountArchive(const TString& path)
{
    std::vector<TFileMapHandler>& table = ArchiveTable();
    auto existing = std::find_if(table.begin(), table.end(),
                                 [&](const TFileMapHandler& handler) { return handler.GetPath() == path; });
    const size_t number = existing != table.end() ? static_cast<size_t>(existing - table.begin()) : table.size();
    // Members already open hold their own share and keep reading the old bytes. If the checks
    // below fail, the slot stays closed and opening its members fails.
    if (existing != table.end())
        existing->Close();

    TFile file;
    if (!file.Open(path, kFileReadBinary))
        return;
    // The filler keeps a short read from matching, and the fifth byte ends the string for strcmp.
    char magic[5] = "XXXX";
    file.Read(magic, 4);
    if (std::strcmp(magic, kArchiveMagic) != 0)
        return;

    // The table and every member must lie inside the file; what does not is
    // logged and left out, the rest mounts.
    const long long fileLength = file.Length();
    int32_t count = 0;
    if (!ReadInt32(file, count) || count < 0) {
        WriteLog("Archive %s: damaged member count", path.CStr());
        count = 0;
    }
    int skipped = 0;
    for (int32_t index = 0; index < count; ++index) {
        unsigned char length = 0;
        char buffer[256];
        int32_t offset = 0;
        int32_t size = 0;
        if (file.Read(&length, 1) != 1 || file.Read(buffer, length) != length || !ReadInt32(file, offset) ||
            !ReadInt32(file, size)) {
            WriteLog("Archive %s: member table ends after %d of %d members", path.CStr(), index, count);
            break;
        }
        const TString member(buffer, length);
        // Compared by subtraction, since offset plus size could overflow an int32_t.
        if (offset < 0 || size < 0 || offset > fileLength || size > fileLength - offset) {
            WriteLog("Archive %s: member %s lies outside the archive (offset %d, size %d)", path.CStr(),
                     member.CStr(), offset, size);
            ++skipped;
            continue;
        }
        if (!IsMountableName(member)) {
            WriteLog("Archive %s: member name %s refused", path.CStr(), member.CStr());
            ++skipped;
            continue;
        }
        TString lowered = member;
        lowered.ToLower();
        char location[64];
        std::snprintf(location, sizeof(location), "@%zu:%ld,%ld", number, static_cast<long>(offset),
                      static_cast<long>(size));
        SetFileLocation(lowered, location);
    }
    if (skipped)
        WriteLog("Archive %s: %d members not mounted", path.CStr(), skipped);

    TFileMapHandler handler;
    if (!handler.Open(path))
        WriteLog("Failed to open flat file %s", path.CStr());
    // Stored even when the mapping failed, because the locations entered above already carry this
    // number and the next archive must not take it. The copy shares the mapping, so destroying the
    // local handler does not unmap it.
    if (number == table.size())
        table.push_back(handler);
    else
        table[number] = handler;
}
