// mqpack: packs every file below a folder into one ".mqp" archive.
//
//   mqpack <folder> <archive>
//
// Members are named by their path below the folder with "/" separators and
// stored in name order: the magic "MQPK", the int32 member count, one
// record per member (uint8 name length, the name, int32 offset from the
// start of the archive, int32 size), then the member bytes, all
// little-endian. Names longer than 255 bytes and archives of 2 GiB or more
// cannot be written and end the run with an error.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TMember {
    std::string mName;
    fs::path mPath;
    uint64_t mSize = 0;
    uint64_t mOffset = 0;
};

void PutInt32(std::ofstream& out, uint32_t value)
{
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    out.write(bytes, 4);
}

int Fail(const std::string& message)
{
    std::fprintf(stderr, "mqpack: %s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return Fail("usage: mqpack <folder> <archive>");
    const fs::path folder = argv[1];
    const fs::path archive = argv[2];
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Fail("not a folder: " + folder.string());

    std::vector<TMember> members;
    for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error))
            continue;
        if (fs::exists(archive) && fs::equivalent(it->path(), archive, error))
            continue;
        TMember member;
        member.mName = it->path().lexically_relative(folder).generic_string();
        member.mPath = it->path();
        member.mSize = it->file_size(error);
        if (member.mName.size() > 255)
            return Fail("member name longer than 255 bytes: " + member.mName);
        members.push_back(member);
    }
    if (error)
        return Fail("cannot list " + folder.string() + ": " + error.message());
    std::sort(members.begin(), members.end(),
              [](const TMember& a, const TMember& b) { return a.mName < b.mName; });

    uint64_t offset = 8;
    for (const TMember& member : members)
        offset += 1 + member.mName.size() + 8;
    for (TMember& member : members) {
        member.mOffset = offset;
        offset += member.mSize;
    }
    if (offset > INT32_MAX)
        return Fail("the archive would reach 2 GiB");

    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    if (!out)
        return Fail("cannot write " + archive.string());
    out.write("MQPK", 4);
    PutInt32(out, static_cast<uint32_t>(members.size()));
    for (const TMember& member : members) {
        out.put(static_cast<char>(member.mName.size()));
        out.write(member.mName.data(), static_cast<std::streamsize>(member.mName.size()));
        PutInt32(out, static_cast<uint32_t>(member.mOffset));
        PutInt32(out, static_cast<uint32_t>(member.mSize));
    }
    std::vector<char> buffer(1 << 16);
    for (const TMember& member : members) {
        std::ifstream in(member.mPath, std::ios::binary);
        uint64_t left = member.mSize;
        while (in && left > 0) {
            const auto chunk = static_cast<std::streamsize>(std::min<uint64_t>(left, buffer.size()));
            in.read(buffer.data(), chunk);
            out.write(buffer.data(), in.gcount());
            left -= static_cast<uint64_t>(in.gcount());
        }
        if (left != 0) {
            out.close();
            fs::remove(archive, error);
            return Fail("cannot read " + member.mPath.string());
        }
    }
    out.close();
    if (!out) {
        fs::remove(archive, error);
        return Fail("cannot write " + archive.string());
    }
    return 0;
}
