// The end of the program on SIGINT and SIGTERM, in order or, past its
// bound, at once.
#include "port/system/terminationwatch.h"

#include <semaphore.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <new>
#include <thread>

namespace {

// Shared with the children the program forks, so that a child that names
// itself sees a signal that came while it was being made.
struct TShared
{
    std::atomic<int> mSignal{0};
    std::atomic<pid_t> mWaitingChild{0};
};

TShared* gShared = nullptr;
sem_t gArrived;

void OnTerminationSignal(int signal)
{
    int none = 0;
    if (!gShared->mSignal.compare_exchange_strong(none, signal))
        return;
    sem_post(&gArrived);
    // A box that waits for a click would hold the program until the bound.
    if (const pid_t child = gShared->mWaitingChild.load(); child > 0)
        kill(child, SIGKILL);
}

// Waits for the first signal, then for the bound; a program still running
// then is held by something that will not let go, or its orderly end takes
// too long. Whatever the store had committed stays, as at any end: its
// commits are whole or absent.
void EndAfterBound(uint32_t boundMilliseconds)
{
    while (sem_wait(&gArrived) != 0 && errno == EINTR) {
    }
    timespec left{static_cast<time_t>(boundMilliseconds / 1000),
                  static_cast<long>(boundMilliseconds % 1000) * 1000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
    char line[128];
    const int length =
        std::snprintf(line, sizeof(line), "The program did not end within %u ms of signal %d; it ends now.\n",
                      boundMilliseconds, gShared->mSignal.load());
    if (length > 0) {
        const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
        (void)written;
    }
    _exit(0);
}

} // namespace

void WatchForTermination(uint32_t boundMilliseconds)
{
    if (gShared)
        return;
    void* page = mmap(nullptr, sizeof(TShared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    // Without a shared page the children only miss the signal.
    gShared = page != MAP_FAILED ? new (page) TShared : new TShared;
    sem_init(&gArrived, 0, 0);
    std::thread(EndAfterBound, boundMilliseconds).detach();
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool IsTerminationRequested()
{
    return gShared && gShared->mSignal.load() != 0;
}

void NameWaitingChild()
{
    if (!gShared)
        return;
    gShared->mWaitingChild.store(getpid());
    if (gShared->mSignal.load() != 0)
        _exit(1);
}

void ForgetWaitingChild()
{
    if (gShared)
        gShared->mWaitingChild.store(0);
}
