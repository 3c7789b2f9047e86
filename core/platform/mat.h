#pragma once
// The matrices of the drawing code: the 2-D affine transform of every draw
// and the 3-D projection.
#include "core/platform/vec.h"

// 2-D affine transform applied to row vectors: m[r][c] is row r, column c;
// the upper-left 2 x 2 block is the linear part and row 2 the translation.
// Column 2 takes no part in the 2-D operations.
struct TMat3 {
    float m[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};

    constexpr TMat3() = default;
    constexpr TMat3(float a, float b, float c, float d, float e, float f, float g, float h, float i)
        : m{{a, b, c}, {d, e, f}, {g, h, i}}
    {
    }

    TMat3& SetIdentity();
    // Each multiplies on the right and keeps the translation row, so building
    // identity, scale, translation, rotation maps p to p * S * R + T.
    TMat3& Rotate(float radians);
    TMat3& ScaleXY(float sx, float sy);
    TMat3& ScaleUniform(float s);

    constexpr bool operator==(const TMat3&) const = default;
};

// Full 3 x 3 product a * b.
TMat3 MultiplyMat3(const TMat3& a, const TMat3& b);
// 2-D product: the linear blocks multiply, column 2 of rows 0 and 1 becomes
// 0 and row 2 is a's translation (b's translation is ignored).
TMat3 MultiplyMat3Affine(const TMat3& a, const TMat3& b);
TVec2 TransformVec2(const TVec2& p, const TMat3& m);

// 3-D projection matrix in the row-vector convention, translation in row 3.
struct TMat4 {
    float m[4][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 1.0f}};

    // k is the viewport's height over its width; offset moves the projection
    // centre for a viewport that is not centred in its render target.
    void SetPerspective(float nearPlane, float farPlane, float fovY, float k, const TVec2& offset);

    constexpr bool operator==(const TMat4&) const = default;
};
