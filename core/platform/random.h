#pragma once
// The random generator of the platform, the rules and the particle systems.
#include <cstdint>

// Mersenne Twister MT19937 exactly as its authors' 2002 reference, plus the
// float, 53-bit and integer-range draws built on it.
class TRandom {
public:
    static constexpr int kStateSize = 624;
    // Slightly below 2^-32 (bits 0x3DEFFFFFF0000008): with 2^-32 the largest
    // output would round to 1.0f, with this it rounds to 0.99999994f.
    static constexpr double kFloatScale = 2.3283063671497593e-10;

    // Seeds from the fixed default key, so an unseeded generator repeats the
    // same sequence on every run.
    TRandom();

    void Seed(uint32_t seed);
    void SeedArray(const uint32_t* key, int length);

    uint32_t Next();
    // A double in [0, 1) with 53 random bits; draws two outputs.
    double RandomReal53();
    // A float in [0, 1); draws one output.
    float RandomFloat();
    // An integer in [a, b] for a <= b.
    int RandomRange(int a, int b);

private:
    void Twist();

    uint32_t mState[kStateSize];
    int32_t mIndex;
};
