#pragma once
// The thread that keeps the drawn mouse cursor on the mouse between frames,
// on systems whose own cursor handling needs it (the platform object starts
// it). Each turn redraws the cursor where the mouse is; the pause before the
// next turn is 16 ms while a drawn cursor is shown and 250 ms otherwise.
#include <condition_variable>
#include <mutex>
#include <thread>

class TCursorThread {
public:
    TCursorThread() = default;
    ~TCursorThread();
    TCursorThread(const TCursorThread&) = delete;
    TCursorThread& operator=(const TCursorThread&) = delete;

    void Start();
    // Wakes the thread from its pause and waits for it to end.
    void Stop();
    bool IsRunning() const { return mThread.joinable(); }

    // One turn: when the display layer is active and the window manager
    // draws, the cursor moves to the mouse. Returns the pause in ms.
    static unsigned Pass();
    // Blocks until the thread has finished this many turns since it started.
    void WaitForPasses(unsigned count);

private:
    void Main();

    std::thread mThread;
    std::mutex mLock;
    std::condition_variable mWake;
    bool mStop = false;
    unsigned mPasses = 0;
};
