#pragma once
// Blocks of 128 KiB and more get pages of their own from the system, fresh
// and zeroed, which go back to it when the block is freed. Left alone, the C
// library raises that bound to the largest such block freed so far; large
// blocks then come from memory freed before, so a zeroed array is cleared
// page by page, its pages never used are resident all the same, and how much
// is resident depends on which blocks happened to be freed first. Set once,
// before the first large block.
void KeepLargeBlocksFresh();
