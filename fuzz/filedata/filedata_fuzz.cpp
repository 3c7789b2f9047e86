// Reads any bytes as a file from each back end of the file layer: a file on
// disk, a member of a mounted archive and a block of the program's memory,
// in binary and in text mode, with the same calls in the same order. Every
// back end must answer alike, and in text mode a whole read must give the
// bytes with the carriage return of each CR LF pair dropped, and nothing
// else changed.
#include "core/platform/file.h"
#include "core/platform/filesystem.h"
#include "core/platform/flatfilemap.h"
#include "core/platform/memoryfile.h"
#include "fuzz/support/memorynativefile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr char kMember[] = "fuzz/member.txt";
constexpr char kMemory[] = "fuzz/memory.txt";

// The bytes and the positions a fixed sequence of calls gives: reads of
// changing lengths to the end, then jumps back into the file, a step back
// and single characters.
std::string Transcript(const TString& name, int mode)
{
    TFile file;
    if (!file.Open(name, mode))
        return "not opened";
    std::string out = std::to_string(file.Length()) + ";";
    std::vector<char> buffer(64);
    const auto read = [&](int count) {
        const int got = file.Read(buffer.data(), count);
        out.append(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
        out += "|" + std::to_string(file.Tell()) + ";";
        return got;
    };
    for (int step = 0; read(1 + step % 7 * 9) > 0; ++step) {
    }
    const int length = file.Length();
    for (const int at : {0, length / 2, length - 1, length - 2}) {
        if (at < 0)
            continue;
        file.Seek(at, kSeekStart);
        read(5);
        file.Unget();
        read(3);
        out += std::to_string(FileGetc(&file)) + ";";
    }
    return out;
}

// A whole read in text mode, as the platform defines it.
std::string Folded(const uint8_t* data, size_t size)
{
    std::string out;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] != '\r' || i + 1 == size || data[i + 1] != '\n')
            out.push_back(static_cast<char>(data[i]));
    }
    return out;
}

std::string ReadWhole(const TString& name)
{
    TFile file;
    if (!file.Open(name, kFileReadText))
        return "not opened";
    std::vector<char> buffer(static_cast<size_t>(file.Length()) + 1);
    const int got = file.Read(buffer.data(), static_cast<int>(buffer.size()));
    return std::string(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

std::vector<uint8_t> ArchiveOf(const uint8_t* data, size_t size)
{
    const auto word = [](std::vector<uint8_t>& out, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    const std::string member(kMember);
    std::vector<uint8_t> archive = {'M', 'Q', 'P', 'K'};
    word(archive, 1);
    archive.push_back(static_cast<uint8_t>(member.size()));
    archive.insert(archive.end(), member.begin(), member.end());
    word(archive, static_cast<uint32_t>(archive.size() + 8));
    word(archive, static_cast<uint32_t>(size));
    archive.insert(archive.end(), data, data + size);
    return archive;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TMemoryNativeFile disk;
    static TMemoryNativeFile archive;
    disk.Write(data, size);
    const std::vector<uint8_t> packed = ArchiveOf(data, size);
    archive.Write(packed.data(), packed.size());
    MountArchive(archive.Name());
    // An empty block still needs an address to be registered.
    static const uint8_t kNothing = 0;
    RegisterMemoryFile(kMemory, size ? data : &kNothing, static_cast<unsigned>(size));

    const TString names[] = {disk.Name(), kMember, kMemory};
    for (const int mode : {kFileReadBinary, kFileReadText}) {
        const std::string first = Transcript(names[0], mode);
        for (const TString& name : names) {
            if (Transcript(name, mode) != first)
                std::abort(); // the back ends read the same bytes differently
        }
    }
    const std::string folded = Folded(data, size);
    for (const TString& name : names) {
        if (ReadWhole(name) != folded)
            std::abort(); // text mode changed more, or less, than the CR LF pairs
    }

    RegisterMemoryFile(kMemory, nullptr, 0);
    RemoveFileLocation(kMember);
    return 0;
}
