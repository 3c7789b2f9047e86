// The thread that keeps the drawn mouse cursor on the mouse between frames, on
// systems whose own cursor handling needs it (the platform object starts it).
#include "core/graphics/cursorthread.h"

#include "core/graphics/displayhost.h"
#include "core/graphics/platform.h"

#include <chrono>

namespace {

constexpr unsigned kShownPause = 16;
constexpr unsigned kIdlePause = 250;

} // namespace

TCursorThread::~TCursorThread()
{
    Stop();
}

void TCursorThread::Start()
{
    if (mThread.joinable())
        return;
    // Both fields are reset before the thread exists, so no lock is needed here; a restarted
    // thread counts its turns from zero again.
    mStop = false;
    mPasses = 0;
    mThread = std::thread(&TCursorThread::Main, this);
}

void TCursorThread::Stop()
{
    if (!mThread.joinable())
        return;
    {
        // The flag changes under the lock because Main tests it with the lock held just before it
        // sleeps. Set without the lock, it could slip in between test and sleep, and the wake-up
        // would be lost until the pause of up to 250 ms ran out.
        const std::lock_guard<std::mutex> lock(mLock);
        mStop = true;
    }
    mWake.notify_all();
    mThread.join();
}

unsigned TCursorThread::Pass()
{
    TPlatform* display = TPlatform::Instance();
    if (!display || GetDisplayHost().IsDrawingSuspended() || !display->IsActive())
        return kIdlePause;
    return display->UpdateCursor(-1, -1).x != -1 ? kShownPause : kIdlePause;
}

void TCursorThread::WaitForPasses(unsigned count)
{
    std::unique_lock<std::mutex> lock(mLock);
    mWake.wait(lock, [&] { return mPasses >= count || !mThread.joinable(); });
}

void TCursorThread::Main()
{
    std::unique_lock<std::mutex> lock(mLock);
    while (!mStop) {
        // Pass runs unlocked so that Stop and WaitForPasses need not wait for the drawing.
        lock.unlock();
        const unsigned pause = Pass();
        lock.lock();
        ++mPasses;
        mWake.notify_all();
        // The predicate looks at mStop alone, so a spurious wake-up doesn't shorten the pause.
        mWake.wait_for(lock, std::chrono::milliseconds(pause), [this] { return mStop; });
    }
}
