/*
 * Checks the constructors, operators and free functions of the vector types, then the intersection
 * of a ray with a triangle. Most inputs are numbers that a float holds exactly, so results are
 * compared for equality; a tolerance is used where they are not, as with 0.6. The ray cases settle
 * the sign of the distance, the edges and the smallest determinant accepted.
 */
#include "core/platform/vec.h"

#include <gtest/gtest.h>

TEST(Vec, ConstructionAndConversion)
{
    EXPECT_EQ(TVec2(), TVec2(0, 0));
    EXPECT_EQ(TVec3(), TVec3(0, 0, 0));
    EXPECT_EQ(TVec4(), TVec4(0, 0, 0, 0));
    EXPECT_EQ(TVec2(TVec3(1, 2, 3)), TVec2(1, 2));
    EXPECT_EQ(TVec3(TVec2(1, 2), 3), TVec3(1, 2, 3));
}

TEST(Vec, Arithmetic)
{
    // The compound operators return the vector itself, so the chained subtraction also changes a:
    // (1, 2) + (3, 4) - (1, 1) = (3, 5).
    TVec2 a(1, 2);
    (a += TVec2(3, 4)) -= TVec2(1, 1);
    EXPECT_EQ(a, TVec2(3, 5));
    a *= 2;
    EXPECT_EQ(a, TVec2(6, 10));
    a /= 4;
    EXPECT_EQ(a, TVec2(1.5f, 2.5f));
    EXPECT_EQ(-a, TVec2(-1.5f, -2.5f));

    EXPECT_EQ(AddVec2(TVec2(1, 2), TVec2(3, 4)), TVec2(4, 6));
    EXPECT_EQ(SubVec2(TVec2(1, 2), TVec2(3, 5)), TVec2(-2, -3));
    EXPECT_EQ(ScaleVec2(TVec2(1, 2), 3), TVec2(3, 6));
    EXPECT_EQ(DivideVec2(TVec2(3, 6), 3), TVec2(1, 2));
    EXPECT_EQ(DotVec2(TVec2(1, 2), TVec2(3, 4)), 11.0f);

    TVec3 b(1, 2, 3);
    (b += TVec3(1, 1, 1)) -= TVec3(0, 1, 2);
    b *= 2;
    EXPECT_EQ(b, TVec3(4, 4, 4));
    EXPECT_EQ(AddVec3(TVec3(1, 2, 3), TVec3(1, 1, 1)), TVec3(2, 3, 4));
    EXPECT_EQ(SubVec3(TVec3(1, 2, 3), TVec3(1, 1, 1)), TVec3(0, 1, 2));
    // The factor comes first here, whereas ScaleVec2 takes it second.
    EXPECT_EQ(ScaleVec3(2, TVec3(1, 2, 3)), TVec3(2, 4, 6));
    EXPECT_EQ(DotVec3(TVec3(1, 2, 3), TVec3(4, 5, 6)), 32.0f);
    EXPECT_EQ(CrossVec3(TVec3(1, 0, 0), TVec3(0, 1, 0)), TVec3(0, 0, 1));
    // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6 and 1*5 - 2*4 = -3.
    EXPECT_EQ(CrossVec3(TVec3(1, 2, 3), TVec3(4, 5, 6)), TVec3(-3, 6, -3));
}

TEST(Vec, LengthAndNormalize)
{
    TVec2 v(3, 4);
    EXPECT_EQ(v.LengthSquared(), 25.0f);
    EXPECT_EQ(v.Length(), 5.0f);
    // Normalize works in place and returns the same object, not a copy.
    EXPECT_EQ(&v.Normalize(), &v);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.y, 0.8f);

    // A zero vector has no direction; it has to stay zero instead of becoming not-a-number through
    // a division by zero.
    TVec2 zero;
    zero.Normalize();
    EXPECT_EQ(zero, TVec2(0, 0));
}

namespace {

struct RayCase {
    const char* name;
    TVec3 origin, direction;
    bool hit;
    // Counted in lengths of direction and negative behind the origin; not compared when hit is
    // false.
    float t;
};

} // namespace

TEST(Vec, IntersectRayTriangle)
{
    // The triangle (0,0,0), (1,0,0), (0,1,0) in the plane z = 0.
    const TVec3 a(0, 0, 0), b(1, 0, 0), c(0, 1, 0);
    const RayCase cases[] = {
        {"straight through", {0.25f, 0.25f, 1}, {0, 0, -1}, true, 1},
        {"from the other side", {0.25f, 0.25f, -2}, {0, 0, 1}, true, 2},
        {"pointing away: the line still crosses", {0.25f, 0.25f, 1}, {0, 0, 1}, true, -1},
        {"outside the triangle", {0.75f, 0.75f, 1}, {0, 0, -1}, false, 0},
        {"in the plane: det is 0", {-1, 0.25f, 0}, {1, 0, 0}, false, 0},
        {"on the edge u = 0", {0, 0.5f, 1}, {0, 0, -1}, true, 1},
        {"on the edge u + w = det", {0.5f, 0.5f, 1}, {0, 0, -1}, true, 1},
    };
    for (const RayCase& rc : cases) {
        SCOPED_TRACE(rc.name);
        float t = 0;
        TVec3 hit;
        ASSERT_EQ(IntersectRayTriangle(rc.origin, rc.direction, a, b, c, t, hit), rc.hit);
        if (rc.hit) {
            EXPECT_FLOAT_EQ(t, rc.t);
            // The rays that hit all run along z, so the hit point keeps the x and y of the origin.
            EXPECT_FLOAT_EQ(hit.x, rc.origin.x);
            EXPECT_FLOAT_EQ(hit.y, rc.origin.y);
            EXPECT_FLOAT_EQ(hit.z, 0);
        }
    }
}

TEST(Vec, IntersectRayTriangleThresholdIsAbsolute)
{
    // A tiny triangle whose determinant is 0.00009 is missed even dead centre,
    // one whose determinant is 0.0002 is hit.
    const TVec3 origin(0.001f, 0.001f, 1), down(0, 0, -1);
    float t = 0;
    TVec3 hit;
    // For this unit ray at right angles to the plane, the determinant is the product of the two
    // legs: 0.009 * 0.01 = 0.00009. The limit does not shrink with the triangle.
    EXPECT_FALSE(IntersectRayTriangle(origin, down, TVec3(0, 0, 0), TVec3(0.009f, 0, 0), TVec3(0, 0.01f, 0), t,
                                      hit));
    EXPECT_TRUE(IntersectRayTriangle(origin, down, TVec3(0, 0, 0), TVec3(0.02f, 0, 0), TVec3(0, 0.01f, 0), t,
                                     hit));
}
