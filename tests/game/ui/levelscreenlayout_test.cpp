// Where the shipped level screen puts its panels on the first level, after
// the briefing: each window the player is meant to see lies on the screen.
#include "tests/game/ui/shippedlevelfixture.h"

namespace {

const TRect kScreen{0, 0, 800, 600};

// Edges may touch the border, so 700,500..800,600 passes, while an empty or inverted rectangle
// such as 10,10..10,40 fails even though it lies within the screen.
bool OnScreen(const TRect& rect)
{
    return rect.mLeft >= kScreen.mLeft && rect.mTop >= kScreen.mTop && rect.mRight <= kScreen.mRight &&
           rect.mBottom <= kScreen.mBottom && rect.mLeft < rect.mRight && rect.mTop < rect.mBottom;
}

// Gives left,top..right,bottom, so the whole screen reads "0,0..800,600" in a failure message.
std::string Describe(const TRect& rect)
{
    return std::to_string(rect.mLeft) + "," + std::to_string(rect.mTop) + ".." + std::to_string(rect.mRight) +
           "," + std::to_string(rect.mBottom);
}

class LevelScreenLayoutTest : public TShippedLevelTest {
protected:
    void SetUp() override
    {
        TShippedLevelTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenAndPlay(1);
    }
};

} // namespace

TEST_F(LevelScreenLayoutTest, TheWarehouseCountersLieInsideTheWarehouseAndTheShopOpensOnScreen)
{
    TWindow* warehouse = Cached(Slot::Warehouse);
    ASSERT_NE(warehouse, nullptr);
    const TRect store = warehouse->GetScreenRect();
    EXPECT_TRUE(OnScreen(store)) << Describe(store);
    // The first level has three raw materials to count.
    int shown = 0;
    for (int i = 0; i < 5; ++i) {
        TWindow* counter = Find(("Material0" + std::to_string(i)).c_str());
        // Hidden counters must exist as well: all five names, Material00 to Material04, are looked
        // up before visibility is asked.
        ASSERT_NE(counter, nullptr);
        if (!ui::IsWindowVisible(counter))
            continue;
        ++shown;
        const TRect rect = counter->GetScreenRect();
        EXPECT_TRUE(rect.mLeft >= store.mLeft && rect.mRight <= store.mRight && rect.mTop >= store.mTop &&
                    rect.mBottom <= store.mBottom)
            << "Material0" << i << " at " << Describe(rect) << " outside the warehouse at " << Describe(store);
    }
    // Without this count, a warehouse with every counter hidden would pass the loop unchecked.
    EXPECT_EQ(shown, 3);

    // Needs no null check, as the loop has already asserted that Material00 exists.
    TWindow* first = Find("Material00");
    const TPoint over = Middle(first);
    Point(over.x, over.y);
    // The pointer only rests on the counter, with no click; the shop is looked up after these ten
    // frames.
    Frames(10);
    TWindow* shop = Cached(Slot::Minishop);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(ui::IsWindowVisible(shop));
    EXPECT_TRUE(OnScreen(shop->GetScreenRect())) << Describe(shop->GetScreenRect());
}
