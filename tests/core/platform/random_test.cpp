#include "core/platform/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>

TEST(Random, ReferenceOutputs)
{
    TRandom r;
    r.Seed(5489);
    EXPECT_EQ(r.Next(), 3499211612u);

    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    r.SeedArray(key, 4);
    EXPECT_EQ(r.Next(), 1067595299u);
    EXPECT_EQ(r.Next(), 955945823u);
    EXPECT_EQ(r.Next(), 477289528u);
    // The reference test's 1000th output crosses a regeneration of the state.
    for (int i = 3; i < 999; ++i)
        r.Next();
    EXPECT_EQ(r.Next(), 3460025646u);
}

TEST(Random, ReferenceReal53)
{
    const uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    TRandom r;
    r.SeedArray(key, 4);
    for (int i = 0; i < 1000; ++i)
        r.Next();
    // The reference test's first real output after 1000 integers is this
    // word over 2^32, printed to 8 places; the 53-bit draw takes its top 27
    // bits from the same word, as it draws its high part first.
    EXPECT_NEAR(r.RandomReal53(), 0.76275443, 5e-9 + 0x1p-27);
}

TEST(Random, UnseededGeneratorsRepeatTheDefaultSequence)
{
    TRandom a, b;
    for (int i = 0; i < 700; ++i)
        ASSERT_EQ(a.Next(), b.Next());

    const uint32_t defaultKey[] = {0xd4c4cf4b, 0x3e2019a7, 0xe6489797, 0x5746fcb5};
    TRandom c, d;
    d.SeedArray(defaultKey, 4);
    EXPECT_EQ(c.Next(), d.Next());
}

TEST(Random, EmptyKeyIsReadAsZeros)
{
    TRandom a, b;
    a.SeedArray(nullptr, 0);
    const uint32_t zero = 0;
    b.SeedArray(&zero, 1);
    EXPECT_EQ(a.Next(), b.Next());
}

TEST(Random, RandomFloatStaysBelowOne)
{
    EXPECT_EQ(std::bit_cast<uint64_t>(TRandom::kFloatScale), 0x3DEFFFFFF0000008u);
    EXPECT_EQ(static_cast<float>(4294967295u * TRandom::kFloatScale), 0.99999994f);
    TRandom r;
    for (int i = 0; i < 10000; ++i) {
        const float f = r.RandomFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(Random, RandomRangeIsInclusive)
{
    TRandom r;
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(r.RandomRange(3, 3), 3);
        const int v = r.RandomRange(0, 1);
        ASSERT_TRUE(v == 0 || v == 1);
        seen.insert(v);
        const int w = r.RandomRange(-5, 5);
        ASSERT_GE(w, -5);
        ASSERT_LE(w, 5);
    }
    EXPECT_EQ(seen.size(), 2u);
}
