// Files that hold the player's preferences are readable by their owner only.
#include "core/platform/privatefile.h"

#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

bool CreatePrivateFile(const TString& nativePath)
{
    const std::filesystem::path path(nativePath.CStr());
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const int fd = open(nativePath.CStr(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}
