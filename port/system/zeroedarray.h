#pragma once
// Zero-filled arrays of plain values from calloc. Large blocks come as fresh
// pages the kernel has already zeroed (KeepLargeBlocksFresh), so nothing is
// written before the owner writes, and pages never written take no memory.
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

struct TFreeDeleter {
    void operator()(void* block) const { std::free(block); }
};

template <typename T>
using TZeroedArray = std::unique_ptr<T[], TFreeDeleter>;

// Null when the memory is not there.
template <typename T>
TZeroedArray<T> TryMakeZeroedArray(size_t count) noexcept
{
    static_assert(std::is_trivial_v<T>, "only plain values start as all-zero bytes");
    return TZeroedArray<T>(static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T))));
}

// Throws std::bad_alloc when the memory is not there, as a container would.
template <typename T>
TZeroedArray<T> MakeZeroedArray(size_t count)
{
    TZeroedArray<T> array = TryMakeZeroedArray<T>(count);
    if (!array)
        throw std::bad_alloc();
    return array;
}
