/*
 * Makes one temporary folder on the first call, removes it at exit, and points the data folders at
 * it again on every call.
 */
#include "fuzz/support/scratchfolder.h"

#include "core/platform/filesystem.h"

#include <cstdlib>
#include <filesystem>
#include <stdlib.h>
#include <vector>

namespace {

std::string gFolder;

void RemoveFolder()
{
    // With an error code, a failed removal does not throw during exit.
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

} // namespace

const std::string& UseScratchDataFolders()
{
    if (gFolder.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "mqfuzz-XXXXXX").string();
        // mkdtemp fills in the X's in place, so it needs a writable, zero-terminated copy.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!mkdtemp(name.data()))
            std::abort();
        gFolder = name.data();
        std::atexit(RemoveFolder);
    }
    SetDataFolders(gFolder.c_str(), gFolder.c_str(), gFolder.c_str());
    return gFolder;
}
