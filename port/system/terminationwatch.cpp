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
std::atomic<bool> gTaken{false};
sem_t gArrived;

void OnTerminationSignal(int signal)
{
    int none = 0;
    if (gSignal.compare_exchange_strong(none, signal))
        sem_post(&gArrived);
}

void SleepMilliseconds(uint32_t milliseconds)
{
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    while (clock_nanosleep(CLOCK_MONOTONIC, 0, &left, &left) == EINTR) {
    }
}

// Waits for the first signal, then for the grace period; a program whose
// event pump has not taken the request by then is held by something that
// will not let go. One that took it is shutting down in order (saving,
// sending its metrics) and gets the longer bound. Whatever the store had
// committed stays; what it had not is dropped, as at any end without a
// commit.
void EndAfterGrace(uint32_t graceMilliseconds, uint32_t orderlyEndMilliseconds)
{
    while (sem_wait(&gArrived) != 0 && errno == EINTR) {
    }
    SleepMilliseconds(graceMilliseconds);
    if (gTaken.load())
        SleepMilliseconds(orderlyEndMilliseconds);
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

void WatchForTermination(uint32_t graceMilliseconds, uint32_t orderlyEndMilliseconds)
{
    static bool sWatching = false;
    if (sWatching)
        return;
    sWatching = true;
    sem_init(&gArrived, 0, 0);
    std::thread(EndAfterGrace, graceMilliseconds, orderlyEndMilliseconds).detach();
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

void AcknowledgeTermination()
{
    gTaken.store(true);
}
