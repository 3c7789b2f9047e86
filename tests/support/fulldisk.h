#pragma once
// While it stands, no file of the process can grow: writes fail as they
// would on a full disk.
#include <sys/resource.h>
#include <csignal>

class TFullDisk
{
public:
    TFullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &mBefore);
        mSignal = signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, mBefore.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~TFullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &mBefore);
        signal(SIGXFSZ, mSignal);
    }
    TFullDisk(const TFullDisk&) = delete;
    TFullDisk& operator=(const TFullDisk&) = delete;

private:
    rlimit mBefore{};
    sighandler_t mSignal = SIG_DFL;
};
