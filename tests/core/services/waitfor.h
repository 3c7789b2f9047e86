#pragma once
// Waits for work done by other threads or processes (HTTP workers, the
// fixture server). The bound only keeps a broken test from hanging; no
// result depends on how long anything takes.
#include <chrono>
#include <thread>

template <typename TCondition>
bool WaitFor(TCondition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::yield();
    }
    return true;
}
