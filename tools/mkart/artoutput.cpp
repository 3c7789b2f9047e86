/*
 * Puts generated files under one root folder. Write has CheckName vet the name, records it in
 * mWritten, compares the new bytes with those on disk and replaces the file only on a difference.
 * The set lives as long as the object, so repeated names are caught only among writes through the
 * same object.
 */
#include "tools/mkart/artoutput.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace mkart {

ArtOutput::ArtOutput(std::filesystem::path root) : mRoot(std::move(root)) {}

std::string ArtOutput::CheckName(const std::string& name)
{
    if (name.empty())
        return "the file name is empty";
    if (name.front() == '/')
        return "the file name must be relative";
    if (name.find('\\') != std::string::npos || name.find(':') != std::string::npos)
        return "the file name may not hold '\\' or ':'";
    size_t start = 0;
    // The <= lets a trailing slash be seen: for "a/" the second round starts at 2, the size, and
    // finds an empty part, which is refused.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return "the file name may not hold empty, '.' or '..' parts";
        start = end + 1;
    }
    return {};
}

void ArtOutput::Write(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string refused = CheckName(name);
    if (!refused.empty())
        throw std::runtime_error(refused + ": \"" + name + "\"");
    // Recorded before the comparison, so a name counts as made even when its file turns out
    // unchanged.
    if (!mWritten.insert(name).second)
        throw std::runtime_error("\"" + name + "\" is made twice");
    const std::filesystem::path target = mRoot / name;
    {
        // The inner block closes the old file before the rename, which Windows can refuse while it
        // is open.
        std::ifstream old(target, std::ios::binary);
        if (old) {
            const std::vector<uint8_t> present((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
            if (present == bytes)
                return;
        }
    }
    // The error is not examined here: if the folder is still missing, opening the temporary file
    // fails and that throws.
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // Written beside the target and moved over it, so a reader never sees
    // half a file.
    const std::filesystem::path temporary = target.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write \"" + target.string() + "\"");
    }
    std::filesystem::rename(temporary, target, error);
    if (error)
        throw std::runtime_error("cannot write \"" + target.string() + "\": " + error.message());
    ++mChanged;
}

} // namespace mkart
