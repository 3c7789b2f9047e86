/*
 * Checks the rectangle's union, intersection and point test against edges worked out by hand,
 * including inputs that do not overlap or have no width.
 */
#include "core/platform/rect.h"

#include <gtest/gtest.h>

TEST(Rect, UnionAndIntersection)
{
    struct Case {
        TRect a, b, unite, intersect;
    };
    const Case cases[] = {
        // Overlapping.
        {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}, {5, 5, 10, 10}},
        // Disjoint: the intersection comes back inverted, as computed.
        {{0, 0, 10, 10}, {20, 30, 40, 50}, {0, 0, 40, 50}, {20, 30, 10, 10}},
        // A rectangle with itself.
        {{-3, -4, 7, 8}, {-3, -4, 7, 8}, {-3, -4, 7, 8}, {-3, -4, 7, 8}},
        // An empty rectangle (left == right) still widens the union.
        {{0, 0, 10, 10}, {50, 60, 50, 70}, {0, 0, 50, 70}, {50, 60, 10, 10}},
    };
    // Union takes the smaller left and top and the larger right and bottom, intersection the
    // reverse. Disjoint inputs therefore give left 20 beyond right 10.
    for (const Case& c : cases) {
        TRect r;
        r.SetUnion(c.a, c.b);
        EXPECT_EQ(r, c.unite);
        r.SetIntersection(c.a, c.b);
        EXPECT_EQ(r, c.intersect);
    }
}

// Copying the first argument into the receiver before reading the second would lose r's own edges
// here.
TEST(Rect, ReceiverMayBeAnArgument)
{
    TRect r(0, 0, 10, 10);
    r.SetUnion(TRect(5, -5, 15, 5), r);
    EXPECT_EQ(r, TRect(0, -5, 15, 10));
    r.SetIntersection(r, TRect(2, 2, 30, 30));
    EXPECT_EQ(r, TRect(2, 2, 15, 10));
}

// Columns 10 to 29 and rows 20 to 39 are inside.
TEST(Rect, ContainsTakesLeftAndTopInsideRightAndBottomOutside)
{
    const TRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains(10, 20));
    EXPECT_TRUE(r.Contains(29, 39));
    EXPECT_FALSE(r.Contains(30, 25));
    EXPECT_FALSE(r.Contains(15, 40));
    EXPECT_FALSE(r.Contains(9, 25));
    EXPECT_FALSE(r.Contains(15, 19));
}
