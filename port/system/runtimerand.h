#pragma once
// The C run-time generator that stored data and scripts expect: a 32-bit
// linear congruential state (x 214013 + 2531011) yielding bits 16 to 30.
// One state per process, shared by every caller; the initial state is 1.

constexpr int kRuntimeRandMax = 0x7fff;

int RuntimeRand();
void RuntimeSrand(unsigned seed);
