// The Mersenne Twister generator and the float and range draws built on it.
#include "core/platform/random.h"

#include <algorithm>

namespace {
// A seed fills the 624-word state and leaves mIndex at the end, so the first Next() runs Twist()
// before handing anything out. Next() then gives out one scrambled word per call and twists again
// once the state is used up. The float and range draws all go through Next(), so mixing them
// shifts the sequence that later callers see.
constexpr int kMiddle = 397;
constexpr uint32_t kMatrixA = 0x9908b0dfu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7fffffffu;
constexpr uint32_t kDefaultKey[4] = {0xd4c4cf4bu, 0x3e2019a7u, 0xe6489797u, 0x5746fcb5u};
} // namespace

TRandom::TRandom() : mIndex(kStateSize + 1)
{
    SeedArray(kDefaultKey, 4);
}

void TRandom::Seed(uint32_t seed)
{
    mState[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        mState[i] = 1812433253u * (mState[i - 1] ^ (mState[i - 1] >> 30)) + static_cast<uint32_t>(i);
    mIndex = kStateSize;
}

void TRandom::SeedArray(const uint32_t* key, int length)
{
    Seed(19650218u);
    int i = 1;
    int j = 0;
    // With the four-word default key this makes 624 rounds and reuses each key word 156 times; a
    // longer key gets one round per word.
    for (int k = std::max(kStateSize, length); k > 0; --k) {
        // An empty key mixes in zeros rather than reading past it.
        const uint32_t word = length > 0 ? key[j] : 0u;
        mState[i] = (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1664525u)) + word +
            static_cast<uint32_t>(j);
        ++i;
        ++j;
        if (i >= kStateSize) {
            mState[0] = mState[kStateSize - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    for (int k = kStateSize - 1; k > 0; --k) {
        mState[i] =
            (mState[i] ^ ((mState[i - 1] ^ (mState[i - 1] >> 30)) * 1566083941u)) - static_cast<uint32_t>(i);
        ++i;
        if (i >= kStateSize) {
            mState[0] = mState[kStateSize - 1];
            i = 1;
        }
    }
    // Twist() uses only the top bit of this word, and setting it rules out an all-zero state,
    // which would yield zeros forever.
    mState[0] = 0x80000000u;
}

void TRandom::Twist()
{
    const auto mix = [](uint32_t upper, uint32_t lower, uint32_t far) {
        const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
        return far ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    };
    int k = 0;
    for (; k < kStateSize - kMiddle; ++k)
        mState[k] = mix(mState[k], mState[k + 1], mState[k + kMiddle]);
    // The far word now wraps to one already rewritten in this pass: k = 227 reads the new word 0.
    for (; k < kStateSize - 1; ++k)
        mState[k] = mix(mState[k], mState[k + 1], mState[k + kMiddle - kStateSize]);
    mState[kStateSize - 1] = mix(mState[kStateSize - 1], mState[0], mState[kMiddle - 1]);
    mIndex = 0;
}

uint32_t TRandom::Next()
{
    if (mIndex >= kStateSize)
        Twist();
    uint32_t y = mState[mIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

double TRandom::RandomReal53()
{
    const uint32_t a = Next() >> 5;
    const uint32_t b = Next() >> 6;
    // Joins 27 and 26 bits as (a * 2^26 + b) / 2^53, so the largest result stays below 1.
    return (a * 67108864.0 + b) / 9007199254740992.0;
}

float TRandom::RandomFloat()
{
    return static_cast<float>(Next() * kFloatScale);
}

int TRandom::RandomRange(int a, int b)
{
    // Widening to double first keeps b - a from overflowing int. For 3 to 7 the width is 5, and a
    // draw of 0.99 gives 3 + 4 = 7.
    return a + static_cast<int>(RandomReal53() * (static_cast<double>(b) - a + 1.0));
}
