// The end of the program on SIGINT and SIGTERM, in order or, past a grace
// period, at once.
#include "port/system/terminationwatch.h"

#include <semaphore.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <thread>

namespace {

std::atomic<int> gSignal{0};
sem_t gArrived;

void OnTerminationSignal(int signal)
{
    int none = 0;
    if (gSignal.compare_exchange_strong(none, signal))
        sem_post(&gArrived);
}

// Waits for the first signal, then for the grace period; a program still
// running then is held by something that will not let go. Whatever the
// store had committed stays; what it had not is dropped, as at any end
// without a commit.
void EndAfterGrace(uint32_t graceMilliseconds)
{
    while (sem_wait(&gArrived) != 0 && errno == EINTR) {
    }
    timespec grace{static_cast<time_t>(graceMilliseconds / 1000),
                   static_cast<long>(graceMilliseconds % 1000) * 1000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &grace, &grace) == EINTR) {
    }
    char line[128];
    const int length = std::snprintf(
        line, sizeof(line), "The program did not end within %u ms of signal %d; it ends now.\n",
        graceMilliseconds, gSignal.load());
    if (length > 0) {
        const ssize_t written = write(STDERR_FILENO, line, static_cast<size_t>(length));
        (void)written;
    }
    _exit(0);
}

} // namespace

void WatchForTermination(uint32_t graceMilliseconds)
{
    static bool sWatching = false;
    if (sWatching)
        return;
    sWatching = true;
    sem_init(&gArrived, 0, 0);
    std::thread(EndAfterGrace, graceMilliseconds).detach();
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool IsTerminationRequested()
{
    return gSignal.load() != 0;
}
