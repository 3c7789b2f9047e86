// The process's bound for blocks with pages of their own.
#include "port/system/largeblocks.h"

#include <malloc.h>

void KeepLargeBlocksFresh()
{
    // Setting the bound at all stops the library from moving it.
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}
