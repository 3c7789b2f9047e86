#include "game/core/corecontainer.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace core {
namespace {

// A record that counts its constructions and destructions, to show which
// slots a list brings to life.
struct TCounted {
    TCounted() { ++sMade; }
    TCounted(const TCounted& other) : mId(other.mId) { ++sMade; }
    TCounted& operator=(const TCounted&) = default;
    ~TCounted() { ++sGone; }

    uint32_t mId = 0;

    static inline int sMade = 0;
    static inline int sGone = 0;
};

class CCountedContainer : public CCoreContainer<TCounted, 8> {
public:
    CCountedContainer() : CCoreContainer("counts", "count") {}
};

class CoreContainerTest : public ::testing::Test {
protected:
    void SetUp() override { TCounted::sMade = TCounted::sGone = 0; }

    // Fills the list with the identifiers 1..count.
    static void Fill(CCountedContainer& list, int count)
    {
        list.Clear();
        for (int i = 1; i <= count; ++i)
            list.TakeSlot()->mId = static_cast<uint32_t>(i);
    }
};

TEST_F(CoreContainerTest, SlotsComeToLifeWhenFirstReachedAndDieWithTheList)
{
    {
        CCountedContainer list;
        EXPECT_EQ(TCounted::sMade, 0);

        Fill(list, 2);
        EXPECT_EQ(TCounted::sMade, 2);
        // A slot reused after Clear is not made again and keeps what it held,
        // as a list of records built up front does.
        list.Clear();
        TCounted* again = list.TakeSlot();
        EXPECT_EQ(again->mId, 1u);
        EXPECT_EQ(TCounted::sMade, 2);

        // Reaching a slot further on makes it and those before it as their
        // constructor leaves them.
        EXPECT_EQ(list[5].mId, 0u);
        EXPECT_EQ(TCounted::sMade, 6);
        EXPECT_EQ(list.GetCount(), 1);

        EXPECT_TRUE(list.Append(TCounted()));
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(TCounted::sMade, 7);
        EXPECT_EQ(TCounted::sGone, 1);
    }
    EXPECT_EQ(TCounted::sGone, 7);
}

TEST_F(CoreContainerTest, CopiesHoldTheItemsInUse)
{
    CCountedContainer source;
    Fill(source, 5);
    source.Clear();
    Fill(source, 3);
    source.mStrict = false;

    CCountedContainer copy(source);
    ASSERT_EQ(copy.GetCount(), 3);
    EXPECT_FALSE(copy.mStrict);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy[i].mId, source[i].mId);
    // The copy's next slot starts afresh rather than with the source's stale
    // fourth item.
    EXPECT_EQ(copy.TakeSlot()->mId, 0u);

    const struct {
        const char* mName;
        int mTargetCount;
    } cases[] = {{"onto a longer list", 6}, {"onto a shorter list", 1}, {"onto an empty list", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mName);
        CCountedContainer target;
        Fill(target, c.mTargetCount);
        for (int i = 0; i < c.mTargetCount; ++i)
            target[i].mId += 100;
        target = source;
        ASSERT_EQ(target.GetCount(), 3);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(target[i].mId, source[i].mId);
    }

    const CCountedContainer& same = copy;
    copy = same;
    EXPECT_EQ(copy.GetCount(), 4);
    EXPECT_EQ(copy[2].mId, 3u);
}

TEST_F(CoreContainerTest, FindsAndWalksOnlyTheItemsInUse)
{
    CCountedContainer list;
    Fill(list, 4);
    list.DropLast();
    EXPECT_EQ(list.FindById(3), &list[2]);
    EXPECT_EQ(list.FindById(4), nullptr);
    uint32_t sum = 0;
    for (const TCounted& item : list)
        sum += item.mId;
    EXPECT_EQ(sum, 6u);
    Fill(list, 8);
    EXPECT_EQ(list.TakeSlot(), nullptr);
    EXPECT_FALSE(list.Append(TCounted()));
    EXPECT_EQ(list.GetCount(), 8);
}

} // namespace
} // namespace core
