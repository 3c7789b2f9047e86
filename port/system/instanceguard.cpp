#include "port/system/instanceguard.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

TInstanceGuard::~TInstanceGuard()
{
    Release();
}

bool TInstanceGuard::Acquire(const std::string& name, const std::string& fallbackFolder)
{
    Release();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path = runtime && *runtime ? runtime : fallbackFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name + "_MUTEX";
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that cannot be made cannot tell anything: run.
    if (descriptor < 0)
        return true;
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        close(descriptor);
        return false;
    }
    mDescriptor = descriptor;
    return true;
}

void TInstanceGuard::Release()
{
    if (mDescriptor >= 0)
        close(mDescriptor);
    mDescriptor = -1;
}
