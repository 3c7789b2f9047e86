#include "port/display/blender.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr TBlendKind kKinds[] = {TBlendKind::kOff, TBlendKind::kAlpha, TBlendKind::kAddAlpha, TBlendKind::kAddOne,
    TBlendKind::kSubtract, TBlendKind::kMultiply, TBlendKind::kGeneric};
constexpr TBlendTest kTests[] = {TBlendTest::kNone, TBlendTest::kAlphaRef, TBlendTest::kMask};

// The vector units this processor can run, besides the portable code.
std::vector<TVectorUnit> VectorUnits()
{
    std::vector<TVectorUnit> units{TVectorUnit::kSse2};
    if (BestVectorUnit() == TVectorUnit::kAvx2)
        units.push_back(TVectorUnit::kAvx2);
    return units;
}

// Pixels whose alphas run in stretches of fully transparent, fully opaque
// and in-between, as sprites have them, so that the vector kernels' copy
// and skip shortcuts meet registers that are all one and mixed.
std::vector<uint32_t> Pixels(std::mt19937& random, int n)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(n));
    uint32_t alphaKind = 0;
    for (uint32_t& p : pixels) {
        if (random() % 6 == 0)
            alphaKind = random() % 3;
        const uint32_t alpha = alphaKind == 0 ? 0 : alphaKind == 1 ? 255 : random() & 0xFF;
        p = (alpha << 24) | (random() & 0xFFFFFF);
    }
    return pixels;
}

std::string Describe(TBlendKind kind, TBlendTest test, TVectorUnit unit, int n)
{
    return "kind " + std::to_string(static_cast<int>(kind)) + ", test " + std::to_string(static_cast<int>(test))
        + ", unit " + std::to_string(static_cast<int>(unit)) + ", " + std::to_string(n) + " pixels";
}

} // namespace

// Every blend kind under every test gives the vector kernels' pixels exactly
// as the portable code, over runs long and short enough for each register
// width and the pixels left over after it.
TEST(BlenderTest, VectorKernelsMatchThePortableCodeForEveryBlendKind)
{
    std::mt19937 random(56);
    const TBlendFactor factors[] = {TBlendFactor::kZero, TBlendFactor::kOne, TBlendFactor::kSrcColor,
        TBlendFactor::kInvSrcColor, TBlendFactor::kSrcAlpha, TBlendFactor::kInvSrcAlpha};
    for (TVectorUnit unit : VectorUnits()) {
        for (TBlendKind kind : kKinds) {
            for (TBlendTest test : kTests) {
                for (int n : {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 31, 64, 203}) {
                    TBlendContext context;
                    context.mSrc = factors[random() % 6];
                    context.mDst = factors[random() % 6];
                    context.mAlphaRef = static_cast<uint8_t>(random() & 0xFF);
                    const std::vector<uint32_t> src = Pixels(random, n);
                    std::vector<uint8_t> mask(static_cast<size_t>(n));
                    for (uint8_t& m : mask)
                        m = static_cast<uint8_t>(random() % 2);
                    const std::vector<uint32_t> dst = Pixels(random, n);
                    std::vector<uint32_t> expected = dst, actual = dst;
                    PickBlend(kind, test, TVectorUnit::kPortable)(context, src.data(), mask.data(), n, expected.data());
                    PickBlend(kind, test, unit)(context, src.data(), mask.data(), n, actual.data());
                    ASSERT_EQ(actual, expected) << Describe(kind, test, unit, n);
                }
            }
        }
    }
}

TEST(BlenderTest, VectorKernelsMatchThePortableCodeForOneSourceColour)
{
    std::mt19937 random(65);
    for (TVectorUnit unit : VectorUnits()) {
        for (TBlendKind kind : kKinds) {
            if (kind == TBlendKind::kGeneric) {
                EXPECT_EQ(PickConstantBlend(kind, unit), nullptr);
                continue;
            }
            for (int n : {0, 1, 2, 3, 5, 8, 13, 800}) {
                for (uint32_t src : {0x00000000u, 0xFFFFFFFFu, 0x80402010u, static_cast<uint32_t>(random())}) {
                    const std::vector<uint32_t> dst = Pixels(random, n);
                    std::vector<uint32_t> expected = dst, actual = dst;
                    const TBlendContext context;
                    PickConstantBlend(kind, TVectorUnit::kPortable)(context, src, n, expected.data());
                    PickConstantBlend(kind, unit)(context, src, n, actual.data());
                    ASSERT_EQ(actual, expected) << Describe(kind, TBlendTest::kNone, unit, n) << ", source " << src;
                }
            }
        }
    }
}

// The portable kernels against worked pixels: the vector ones are held to
// them above.
TEST(BlenderTest, PortableKernelsBlendAsTheirFactorsSay)
{
    struct TCase {
        TBlendKind mKind;
        uint32_t mSrc, mDst, mExpected;
    };
    const TCase cases[] = {
        {TBlendKind::kOff, 0x12345678u, 0xFFFFFFFFu, 0x12345678u},
        // Alpha 0x80 over: (s * 128 + d * 127) / 255 in each channel, rounded.
        {TBlendKind::kAlpha, 0x80FF0000u, 0xFF0000FFu, 0xBF80007Fu},
        {TBlendKind::kAddAlpha, 0x80FF0000u, 0xFF00FF00u, 0xFF80FF00u},
        {TBlendKind::kAddOne, 0x10F01020u, 0x10203040u, 0x20FF4060u},
        {TBlendKind::kSubtract, 0x00FF8000u, 0xFFFFFFFFu, 0xFF007FFFu},
        {TBlendKind::kMultiply, 0xFF80FF00u, 0xFFFFFFFFu, 0xFF80FF00u},
    };
    for (const TCase& c : cases) {
        uint32_t dst = c.mDst;
        PickBlend(c.mKind, TBlendTest::kNone, TVectorUnit::kPortable)(TBlendContext{}, &c.mSrc, nullptr, 1, &dst);
        EXPECT_EQ(dst, c.mExpected) << "kind " << static_cast<int>(c.mKind);
    }
}
