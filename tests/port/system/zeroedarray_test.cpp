#include "port/system/zeroedarray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Blocks below and above the allocator's threshold for fresh pages; each is
// written all over and freed first, so a block reusing that memory would
// show the old bytes if it were not cleared.
TEST(ZeroedArrayTest, EveryElementStartsZeroEvenWhereMemoryWasUsedBefore)
{
    for (const size_t count : {size_t{1}, size_t{100}, size_t{4096}, size_t{1} << 20, size_t{3} << 20}) {
        SCOPED_TRACE(count);
        for (int round = 0; round < 3; ++round) {
            TZeroedArray<uint32_t> array = MakeZeroedArray<uint32_t>(count);
            ASSERT_TRUE(array);
            EXPECT_TRUE(std::all_of(array.get(), array.get() + count, [](uint32_t v) { return v == 0; }));
            std::memset(array.get(), 0xA5, count * sizeof(uint32_t));
        }
    }
}

TEST(ZeroedArrayTest, AnEmptyArrayIsStillABlock)
{
    EXPECT_TRUE(MakeZeroedArray<uint8_t>(0));
}

} // namespace
