/*
 * Tests the vertex array view and the quad builder. The type of the pointer given to the array
 * decides its kind, and the vertices stay in the caller's storage. The builder turns corners, a
 * matrix and a position into four coloured, textured vertices, and overwrites the corners as it
 * goes.
 */
#include "core/platform/vertex.h"

#include <gtest/gtest.h>

TEST(VertexArray, KindsAndCount)
{
    TVertex vertices[3];
    TVertexArray transformed(reinterpret_cast<const TVec3*>(&vertices[0].x), 3);
    EXPECT_EQ(transformed.GetKind(), TVertexArray::kTransformed);
    EXPECT_EQ(transformed.GetVertices(), &vertices[0]);
    EXPECT_EQ(transformed.GetCount(), 3);
    transformed.SetCount(2);
    EXPECT_EQ(transformed.GetCount(), 2);

    const TVertexArray screen(&vertices[0].x, 3);
    EXPECT_EQ(screen.GetKind(), TVertexArray::kScreen);
    EXPECT_EQ(screen.GetVertices(), &vertices[0]);
}

TEST(BuildQuadVertices, CornersColoursAndTextureCoordinates)
{
    TVertex out[4];
    TVec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const TVec2 uv[2] = {{0.25f, 0.125f}, {0.75f, 0.875f}};
    TMat3 transform;
    // The corners are doubled and then moved by the third matrix row, so (-1, -1) becomes (8, 18).
    // The position (100, 200) goes into the vertices only, which puts the first one at (108, 218).
    transform.ScaleUniform(2);
    transform.m[2][0] = 10;
    transform.m[2][1] = 20;
    // Colour parts are multiplied by 255 and the fraction is dropped: 0.5 gives 127.5 and is
    // stored as 127.
    BuildQuadVertices(TVec2(100, 200), out, corners, uv, transform, 0.5f, TColor(1.0f, 0.5f, 0.0f, 0.25f));

    const TVec2 expectedCorners[4] = {{8, 18}, {12, 18}, {12, 22}, {8, 22}};
    // uv holds two opposite corners; the vertices combine them in the same round order as the
    // positions.
    const TVec2 expectedUv[4] = {{0.25f, 0.125f}, {0.75f, 0.125f}, {0.75f, 0.875f}, {0.25f, 0.875f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(corners[i], expectedCorners[i]);
        EXPECT_EQ(out[i].x, expectedCorners[i].x + 100);
        EXPECT_EQ(out[i].y, expectedCorners[i].y + 200);
        EXPECT_EQ(out[i].z, 0.1f);
        EXPECT_EQ(out[i].rhw, 0.5f);
        // The colour's own alpha is not used; the alpha argument is.
        EXPECT_EQ(out[i].diffuse, TColor32(255, 127, 0, 127));
        EXPECT_EQ(out[i].specular, TColor32(0, 0, 0, 255));
        EXPECT_EQ(out[i].u, expectedUv[i].x);
        EXPECT_EQ(out[i].v, expectedUv[i].y);
    }
}

TEST(BuildQuadVertices, AlphaIsClampedColourWraps)
{
    struct Case {
        float alpha;
        float red;
        int alphaByte;
        int redByte;
    };
    // Alpha 1.5 is held at 1 and -0.2 at 0, but red 2.0 becomes 510, of which only the low byte,
    // 254, is kept.
    const Case cases[] = {{1.5f, 1.0f, 255, 255}, {-0.2f, 0.0f, 0, 0}, {1.0f, 2.0f, 255, 510 & 0xFF}};
    for (const Case& c : cases) {
        TVertex out[4];
        TVec2 corners[4];
        const TVec2 uv[2];
        BuildQuadVertices(TVec2(), out, corners, uv, TMat3(), c.alpha, TColor(c.red, 0, 0, 1));
        EXPECT_EQ(out[0].diffuse.GetAlpha(), c.alphaByte) << c.alpha;
        EXPECT_EQ(out[0].diffuse.GetRed(), c.redByte) << c.red;
    }
}
