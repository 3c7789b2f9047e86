/*
 * Pins down the conventions of the matrix code with numbers that can be worked out by hand: points
 * are row vectors, the translation stands in row 2, and products run row by column. Results that
 * pass through a sine or cosine are compared with a small tolerance.
 */
#include "core/platform/mat.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

void ExpectNear(const TVec2& actual, const TVec2& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6f);
    EXPECT_NEAR(actual.y, expected.y, 1e-6f);
}

} // namespace

TEST(Mat3, ConstructionAndIdentity)
{
    const TMat3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m.m[0][2], 3);
    EXPECT_EQ(m.m[2][0], 7);
    TMat3 copy = m;
    // The setters return the matrix itself, not a copy; comparing addresses proves it.
    EXPECT_EQ(&copy.SetIdentity(), &copy);
    EXPECT_EQ(copy, TMat3());
    EXPECT_EQ(TMat3(), TMat3(1, 0, 0, 0, 1, 0, 0, 0, 1));
}

TEST(Mat3, Products)
{
    const TMat3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const TMat3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    // The first entry is 1*9 + 2*6 + 3*3 = 30. The affine product leaves out the third term and
    // gives 1*9 + 2*6 = 21.
    EXPECT_EQ(MultiplyMat3(a, b), TMat3(30, 24, 18, 84, 69, 54, 138, 114, 90));
    // Linear blocks only; column 2 cleared; a's translation row kept whole.
    EXPECT_EQ(MultiplyMat3Affine(a, b), TMat3(21, 18, 0, 66, 57, 0, 7, 8, 9));
}

TEST(Mat3, AffineProductKeepsTheTranslation)
{
    TMat3 translated;
    translated.m[2][0] = 5;
    translated.m[2][1] = 7;
    TMat3 rotation;
    rotation.Rotate(0.5f);
    rotation.m[2][0] = 100; // ignored: only the left operand's translation survives
    const TMat3 r = MultiplyMat3Affine(translated, rotation);
    EXPECT_EQ(r.m[2][0], 5);
    EXPECT_EQ(r.m[2][1], 7);
    EXPECT_EQ(r.m[0][2], 0);
    EXPECT_EQ(r.m[1][2], 0);
}

TEST(Mat3, RotateScaleAndTransform)
{
    TMat3 r;
    EXPECT_EQ(&r.Rotate(std::numbers::pi_v<float> / 2), &r);
    ExpectNear(TransformVec2(TVec2(1, 0), r), TVec2(0, 1));
    ExpectNear(TransformVec2(TVec2(0, 1), r), TVec2(-1, 0));

    // identity, scale, translation, rotation: scale first, then rotate about
    // the local origin, then translate.
    TMat3 m;
    m.ScaleXY(2, 3);
    m.m[2][0] = 10;
    m.m[2][1] = 20;
    // Rotate must leave the translation in row 2 as it is; if it turned that row too, the point
    // would end up elsewhere.
    m.Rotate(std::numbers::pi_v<float> / 2);
    // (1, 1) is scaled to (2, 3), turned a quarter to (-3, 2) and moved to (7, 22).
    ExpectNear(TransformVec2(TVec2(1, 1), m), TVec2(10 - 3, 20 + 2));

    TMat3 u;
    u.ScaleUniform(4);
    EXPECT_EQ(TransformVec2(TVec2(1, -2), u), TVec2(4, -8));
}

TEST(Mat4, DefaultIsIdentity)
{
    const TMat4 m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(m.m[r][c], r == c ? 1.0f : 0.0f);
}

TEST(Mat4, SetPerspective)
{
    TMat4 m;
    // fov 90 degrees: g = 1; a 4:3 viewport gives k = 0.75.
    m.SetPerspective(1, 11, std::numbers::pi_v<float> / 2, 0.75f, TVec2(0.5f, 0.5f));
    // The x scale is g * k = 1 * 0.75, while the y scale is g alone.
    EXPECT_FLOAT_EQ(m.m[0][0], 0.75f);
    EXPECT_FLOAT_EQ(m.m[1][1], 1.0f);
    // The same offset of 0.5 comes out with opposite signs on the two axes.
    EXPECT_FLOAT_EQ(m.m[2][0], -1.0f);
    EXPECT_FLOAT_EQ(m.m[2][1], 1.0f);
    // With near 1 and far 11 the depth scale is 11 / (11 - 1) = 1.1, and the entry below it is
    // minus near times that.
    EXPECT_FLOAT_EQ(m.m[2][2], 1.1f);
    EXPECT_EQ(m.m[2][3], 1.0f);
    EXPECT_FLOAT_EQ(m.m[3][2], -1.1f);
    // These nine entries must be zero; with the seven checked above they cover the whole matrix.
    for (const auto& [r, c] : {std::pair{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 2}, {1, 3}, {3, 0}, {3, 1}, {3, 3}})
        EXPECT_EQ(m.m[r][c], 0.0f) << r << "," << c;

    // An offset of a whole half-viewport pins the shift to -10000 on either axis.
    m.SetPerspective(1, 11, std::numbers::pi_v<float> / 2, 0.75f, TVec2(1, 0));
    EXPECT_EQ(m.m[2][0], -10000.0f);
    EXPECT_EQ(m.m[2][1], 0.0f);
    m.SetPerspective(1, 11, std::numbers::pi_v<float> / 2, 0.75f, TVec2(0, -1));
    EXPECT_EQ(m.m[2][0], 0.0f);
    EXPECT_EQ(m.m[2][1], -10000.0f);
}
