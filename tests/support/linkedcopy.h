#pragma once
// A copy of a folder tree made of links, with one file of it replaced or
// taken away: a damaged copy of the game's assets without copying them.
#include <filesystem>
#include <fstream>
#include <string>

namespace linkedcopy {

// Links every entry of the folder, except on the way to the damaged file,
// where folders are made and filled the same way.
inline void Mirror(const std::filesystem::path& from, const std::filesystem::path& to,
                   const std::filesystem::path& damaged)
{
    std::filesystem::create_directories(to);
    const std::filesystem::path first = *damaged.begin();
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from)) {
        const std::filesystem::path name = entry.path().filename();
        if (name == first && entry.is_directory())
            Mirror(entry.path(), to / name, damaged.lexically_relative(first));
        else
            std::filesystem::create_symlink(entry.path(), to / name);
    }
}

} // namespace linkedcopy

// Makes `to` a linked copy of `from` in which the file `damaged` (relative)
// holds the bytes given, or is missing without them.
inline void MakeDamagedCopy(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::string& damaged, const char* bytes)
{
    linkedcopy::Mirror(from, to, damaged);
    std::filesystem::remove(to / damaged);
    if (bytes)
        std::ofstream(to / damaged, std::ios::binary) << bytes;
}
