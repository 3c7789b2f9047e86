// The 2-D affine transform of the drawing code.
#include "core/platform/mat.h"

#include <cmath>

namespace {
TMat3 Diagonal(float sx, float sy)
{
    return TMat3(sx, 0.0f, 0.0f, 0.0f, sy, 0.0f, 0.0f, 0.0f, 1.0f);
}

// An offset of a whole half-viewport puts the centre at infinity; the large
// finite value keeps the matrix usable. It is negative on both axes, while
// the finite shifts of the two axes have opposite signs.
float CentreShift(float numerator, float offset)
{
    constexpr float kEdge = -10000.0f;
    // With an offset of 0.5 on both axes, x comes to -0.5 / 0.5 = -1 and y to 0.5 / 0.5 = 1.
    const float magnitude = std::fabs(offset);
    return magnitude == 1.0f ? kEdge : numerator / (1.0f - magnitude);
}
} // namespace

TMat3& TMat3::SetIdentity()
{
    *this = TMat3();
    return *this;
}

TMat3& TMat3::Rotate(float radians)
{
    const float c = std::cos(radians);
    // Points are row vectors, so the first row is where the x axis goes: a quarter turn takes (1,
    // 0) to (c, s) = (0, 1).
    const float s = std::sin(radians);
    *this = MultiplyMat3Affine(*this, TMat3(c, s, 0.0f, -s, c, 0.0f, 0.0f, 0.0f, 1.0f));
    return *this;
}

TMat3& TMat3::ScaleXY(float sx, float sy)
{
    *this = MultiplyMat3Affine(*this, Diagonal(sx, sy));
    return *this;
}

TMat3& TMat3::ScaleUniform(float s)
{
    return ScaleXY(s, s);
}

TMat3 MultiplyMat3(const TMat3& a, const TMat3& b)
{
    TMat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

TMat3 MultiplyMat3Affine(const TMat3& a, const TMat3& b)
{
    // The product is built in a local matrix because callers assign it back to one of the
    // operands.
    TMat3 r;
    for (int i = 0; i < 2; ++i) {
        for (int j = 0; j < 2; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j];
        r.m[i][2] = 0.0f;
    }
    // A translation set earlier is not scaled or turned by later steps: after a shift of (10, 0),
    // scaling by 2 leaves 10 here, where MultiplyMat3 would give 20.
    for (int j = 0; j < 3; ++j)
        r.m[2][j] = a.m[2][j];
    return r;
}

TVec2 TransformVec2(const TVec2& p, const TMat3& m)
{
    return TVec2(
        p.y * m.m[1][0] + p.x * m.m[0][0] + m.m[2][0], m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1]);
}

void TMat4::SetPerspective(float nearPlane, float farPlane, float fovY, float k, const TVec2& offset)
{
    const float half = fovY / 2.0f;
    const float cosHalf = static_cast<float>(std::cos(static_cast<double>(half)));
    const float sinHalf = static_cast<float>(std::sin(static_cast<double>(half)));
    // The cotangent of half the angle, taken in radians; a right angle gives 1. An angle of zero
    // has no finite result.
    const float g = cosHalf / sinHalf;
    const float widthOverHeight = 1.0f / k;
    const float depth = farPlane / (farPlane - nearPlane);

    *this = TMat4();
    m[0][0] = g / widthOverHeight;
    m[1][1] = g;
    // Row 2 is multiplied by z, and m[2][3] makes w equal to z, so after the division by w the
    // shift is the same at every depth.
    m[2][0] = CentreShift(-offset.x, offset.x);
    m[2][1] = CentreShift(offset.y, offset.y);
    m[2][2] = depth;
    m[2][3] = 1.0f;
    // Together with depth this maps nearPlane to 0 and farPlane to 1. For planes 1 and 101, depth
    // is 1.01 and this is -1.01: z = 1 gives 0, z = 101 gives 101 / 101. The planes must differ.
    m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
    m[3][3] = 0.0f;
}
