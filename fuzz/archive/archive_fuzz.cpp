// Mounts any bytes as a ".mqp" archive and reads every member it mounted,
// whole and in pieces, in both read modes: whatever the member table says,
// no read may leave the mapped file.
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/flatfilemap.h"
#include "fuzz/support/memorynativefile.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void ReadMember(const TString& name, int mode)
{
    TFile file;
    if (!file.Open(name, mode))
        return;
    std::vector<char> buffer(static_cast<size_t>(file.Length() > 0 ? file.Length() : 0) + 16);
    file.Read(buffer.data(), static_cast<int>(buffer.size()));
    file.Seek(-7, kSeekEnd);
    file.Read(buffer.data(), 3);
    file.Unget();
    FileGetc(&file);
    file.Seek(-1000, kSeekCurrent);
    while (!file.Eof() && file.Read(buffer.data(), 5) > 0) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The same file for every run: mounting it again drops the previous
    // run's mapping before anything reads from the archive.
    static TMemoryNativeFile archive;
    archive.Write(data, size);
    MountArchive(archive.Name());
    TString name;
    while (FileEnumerate("", name, true)) {
        ReadMember(name, kFileReadBinary);
        ReadMember(name, kFileReadText);
    }
    ClearFileIndex();
    return 0;
}
