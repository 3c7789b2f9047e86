// The C run-time generator that stored data and scripts expect.
#include "port/system/runtimerand.h"

#include <atomic>
#include <cstdint>

namespace {

std::atomic<uint32_t> gState{1};

} // namespace

int RuntimeRand()
{
    uint32_t current = gState.load(std::memory_order_relaxed);
    uint32_t next = 0;
    do {
        next = current * 214013u + 2531011u;
    } while (!gState.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return static_cast<int>((next >> 16) & 0x7fffu);
}

void RuntimeSrand(unsigned seed)
{
    gState.store(seed, std::memory_order_relaxed);
}
