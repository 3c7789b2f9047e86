// SIGTERM to a program that watches for it: a child process waiting for the
// player on the program's behalf is ended at once, so that the program goes
// on to its own end; a child made after the signal ends as it names itself;
// and a program that holds on is ended once the bound has passed. Each
// program is a forked copy of the test that says through a pipe when it is
// in the state the signal should find. The watch's bound is one second; the
// steady clock, from the signal to the program's end, is held to three, for
// a sanitizer build on a busy machine.
#include "port/system/terminationwatch.h"

#include "tests/support/childprocess.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

constexpr uint32_t kBoundMilliseconds = 1000;
constexpr auto kEndBound = std::chrono::seconds(3);
constexpr int kWaitMilliseconds = 120000;
// The status of a program that ended on its own, after its child.
constexpr int kOrderlyEnd = 7;

enum class THold
{
    // A child that waits for ever, as a message box waits for a click.
    kWaitingChild,
    // The same child, made after the signal came.
    kChildAfterSignal,
    // Nothing but the program itself, which never ends on its own.
    kNothingLetsGo,
};

[[noreturn]] void RunProgram(THold hold, int ready)
{
    WatchForTermination(kBoundMilliseconds);
    if (hold == THold::kChildAfterSignal)
        raise(SIGTERM);
    pid_t child = -1;
    if (hold != THold::kNothingLetsGo) {
        child = fork();
        if (child == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            NameWaitingChild();
            for (;;)
                pause();
        }
    }
    const ssize_t written = write(ready, "R", 1);
    (void)written;
    if (child < 0) {
        for (;;)
            pause();
    }
    int status = 0;
    while (waitpid(child, &status, 0) == -1 && errno == EINTR) {
    }
    ForgetWaitingChild();
    _exit(kOrderlyEnd);
}

TEST(TerminationWatchTest, ASignalEndsTheProgramWithinTheBoundWhateverHoldsIt)
{
    const struct
    {
        const char* mState;
        THold mHold;
        bool mSignalled;
        int mStatus;
    } cases[] = {
        {"a waiting child", THold::kWaitingChild, true, kOrderlyEnd},
        {"a child made after the signal", THold::kChildAfterSignal, false, kOrderlyEnd},
        {"a program that never ends", THold::kNothingLetsGo, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mState);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t program = fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            close(ends[0]);
            RunProgram(c.mHold, ends[1]);
        }
        close(ends[1]);
        char state = 0;
        const bool ready = read(ends[0], &state, 1) == 1;
        close(ends[0]);
        const auto signalled = std::chrono::steady_clock::now();
        if (c.mSignalled)
            kill(program, SIGTERM);
        const int status = WaitForExit(program, kWaitMilliseconds);
        if (status == -1) {
            kill(program, SIGKILL);
            WaitForExit(program, kWaitMilliseconds);
        }
        EXPECT_TRUE(ready);
        EXPECT_EQ(status, c.mStatus);
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, kEndBound);
    }
}

} // namespace
