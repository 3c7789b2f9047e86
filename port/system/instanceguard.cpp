// Keeps the program to one running instance.
#include "port/system/instanceguard.h"

#include "port/system/datafolders.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TInstanceGuard::~TInstanceGuard()
{
    Release();
}

bool TInstanceGuard::Acquire(const std::string& name, const std::string& fallbackFolder)
{
    Release();
    // A runtime folder that is named but missing is not made here: it
    // belongs to the session, with its own owner and rights.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    const bool useRuntime = runtime && *runtime == '/' && stat(runtime, &info) == 0 && S_ISDIR(info.st_mode);
    std::string path = useRuntime ? runtime : fallbackFolder;
    // Without a folder the lock would land wherever the program happens to
    // run: none is taken.
    if (path.empty() || (!useRuntime && !CreateFolderPath(path))) {
        mPath = path + "/" + name + "_MUTEX";
        return true;
    }
    if (path.back() != '/')
        path += '/';
    path += name + "_MUTEX";
    mPath = path;
    const int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // A lock file that cannot be made cannot tell anything: run, unlocked.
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
