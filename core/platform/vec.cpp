// Single-precision vectors of the drawing code.
#include "core/platform/vec.h"

#include <cmath>

float TVec2::LengthSquared() const
{
    return DotVec2(*this, *this);
}

float TVec2::Length() const
{
    return std::sqrt(LengthSquared());
}

TVec2& TVec2::Normalize()
{
    const float length = Length();
    // Only an exact zero length skips the division; (3, 4) has length 5 and becomes (0.6, 0.8).
    if (length != 0.0f) {
        x /= length;
        y /= length;
    }
    return *this;
}

TVec2 AddVec2(const TVec2& a, const TVec2& b)
{
    return TVec2(a.x + b.x, a.y + b.y);
}

TVec2 SubVec2(const TVec2& a, const TVec2& b)
{
    return TVec2(a.x - b.x, a.y - b.y);
}

TVec2 ScaleVec2(const TVec2& v, float s)
{
    return TVec2(v.x * s, v.y * s);
}

TVec2 DivideVec2(const TVec2& v, float s)
{
    return TVec2(v.x / s, v.y / s);
}

float DotVec2(const TVec2& a, const TVec2& b)
{
    return a.y * b.y + a.x * b.x;
}

TVec3 AddVec3(const TVec3& a, const TVec3& b)
{
    return TVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

TVec3 SubVec3(const TVec3& a, const TVec3& b)
{
    return TVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

TVec3 ScaleVec3(float s, const TVec3& v)
{
    return TVec3(s * v.x, s * v.y, s * v.z);
}

float DotVec3(const TVec3& a, const TVec3& b)
{
    // Float addition is not associative, so summing in another order could change the last bit.
    return a.y * b.y + a.x * b.x + a.z * b.z;
}

TVec3 CrossVec3(const TVec3& a, const TVec3& b)
{
    // The x axis crossed with the y axis gives (0, 0, 1); swapping the operands flips the sign.
    return TVec3(a.y * b.z - a.z * b.y, a.z * b.x - b.z * a.x, b.y * a.x - a.y * b.x);
}

bool IntersectRayTriangle(const TVec3& origin, const TVec3& direction, const TVec3& a, const TVec3& b,
    const TVec3& c, float& t, TVec3& hit)
{
    // The threshold is absolute, not scaled by the triangle's size.
    constexpr float kMinDeterminant = 0.0001f;

    const TVec3 edge1 = SubVec3(b, a);
    const TVec3 edge2 = SubVec3(c, a);
    const TVec3 p = CrossVec3(direction, edge2);
    // Zero when the ray runs parallel to the triangle's plane; the sign tells which side it comes
    // from.
    float det = DotVec3(edge1, p);
    TVec3 s;
    if (det > 0.0f)
        s = SubVec3(origin, a);
    else {
        // Negating both s and det leaves their quotients unchanged, so one set of range tests
        // serves both sides.
        s = SubVec3(a, origin);
        det = -det;
    }
    if (det < kMinDeterminant)
        return false;

    const float u = DotVec3(s, p);
    // u and w stay multiplied by det until a hit is certain, so their upper limit is det, not 1.
    // Points on an edge count as hits.
    if (u < 0.0f || u > det)
        return false;
    const TVec3 q = CrossVec3(s, edge1);
    const float w = DotVec3(direction, q);
    if (w < 0.0f || u + w > det)
        return false;

    // For corners (0,0,0), (1,0,0), (0,1,0), origin (0.25,0.5,2) and direction (0,0,-1), det is 1,
    // u 0.25 and w 0.5, giving t = 2 and hit (0.25,0.5,0). On a miss t and hit stay unwritten.
    t = DotVec3(edge2, q) / det;
    hit = AddVec3(AddVec3(a, ScaleVec3(u / det, edge1)), ScaleVec3(w / det, edge2));
    return true;
}
