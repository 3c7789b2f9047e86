#pragma once

// Single-precision vectors of the drawing code. Every stored intermediate is
// a float, so results match bit for bit whatever the compiler keeps in
// registers; the operand order of each formula is part of that contract.

struct TVec3;

struct TVec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr TVec2() = default;
    constexpr TVec2(float x_, float y_) : x(x_), y(y_) { }
    constexpr explicit TVec2(const TVec3& v);

    TVec2& operator+=(const TVec2& o)
    {
        x += o.x;
        y += o.y;
        return *this;
    }
    TVec2& operator-=(const TVec2& o)
    {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    TVec2& operator*=(float s)
    {
        x *= s;
        y *= s;
        return *this;
    }
    // Division by zero is left to IEEE rules, as callers guard it themselves.
    TVec2& operator/=(float s)
    {
        x /= s;
        y /= s;
        return *this;
    }
    constexpr TVec2 operator-() const { return TVec2(-x, -y); }

    float LengthSquared() const;
    float Length() const;
    // Scales to unit length in place; a zero vector stays zero.
    TVec2& Normalize();

    constexpr bool operator==(const TVec2&) const = default;
};

struct TVec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr TVec3() = default;
    constexpr TVec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) { }
    constexpr TVec3(const TVec2& v, float z_) : x(v.x), y(v.y), z(z_) { }

    TVec3& operator+=(const TVec3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    TVec3& operator-=(const TVec3& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    TVec3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    constexpr bool operator==(const TVec3&) const = default;
};

// Colours and four-valued streams of the particle systems.
struct TVec4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr TVec4() = default;
    constexpr TVec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) { }

    constexpr bool operator==(const TVec4&) const = default;
};

constexpr TVec2::TVec2(const TVec3& v) : x(v.x), y(v.y)
{
}

TVec2 AddVec2(const TVec2& a, const TVec2& b);
TVec2 SubVec2(const TVec2& a, const TVec2& b);
TVec2 ScaleVec2(const TVec2& v, float s);
TVec2 DivideVec2(const TVec2& v, float s);
float DotVec2(const TVec2& a, const TVec2& b);

TVec3 AddVec3(const TVec3& a, const TVec3& b);
TVec3 SubVec3(const TVec3& a, const TVec3& b);
TVec3 ScaleVec3(float s, const TVec3& v);
float DotVec3(const TVec3& a, const TVec3& b);
TVec3 CrossVec3(const TVec3& a, const TVec3& b);

// Two-sided ray/triangle test. t is in units of the direction's length and
// may be negative: a crossing behind the origin still counts as a hit.
bool IntersectRayTriangle(const TVec3& origin, const TVec3& direction, const TVec3& a, const TVec3& b,
    const TVec3& c, float& t, TVec3& hit);
