// Mounts any bytes as a ".mqp" archive and reads every member it mounted,
// whole and in pieces, in both read modes: whatever the member table says,
// no read may leave the mapped file.
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/flatfilemap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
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
    // Each run writes a new file and moves it into place, as a packer would,
    // so the previous run's mapping never sees its file change.
    static const std::string path = "/tmp/mqfuzz-archive-" + std::to_string(getpid()) + ".mqp";
    const std::string written = path + ".new";
    FILE* out = std::fopen(written.c_str(), "wb");
    if (!out)
        return 0;
    if (size)
        std::fwrite(data, 1, size, out);
    std::fclose(out);
    std::rename(written.c_str(), path.c_str());

    MountArchive(TString("::").Concat(path.c_str()));
    TString name;
    while (FileEnumerate("", name, true)) {
        ReadMember(name, kFileReadBinary);
        ReadMember(name, kFileReadText);
    }
    ClearFileIndex();
    return 0;
}
