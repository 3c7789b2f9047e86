#pragma once
// The integer rectangle of viewports, clipping, dirty regions, window frames
// and sprite bounds, with its point test, union and intersection.
#include <cstdint>

// Nothing here keeps left <= right or top <= bottom: an intersection of
// disjoint rectangles comes back inverted and callers test for emptiness
// themselves.
struct TRect {
    int32_t mLeft;
    int32_t mTop;
    int32_t mRight;
    int32_t mBottom;

    // Leaves the fields uninitialised, as the drawing code fills them at once;
    // write TRect{} for a zero rectangle.
    TRect() = default;
    constexpr TRect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : mLeft(left), mTop(top), mRight(right), mBottom(bottom)
    {
    }

    // Left and top edges are inside, right and bottom edges outside.
    constexpr bool Contains(int32_t x, int32_t y) const
    {
        return mLeft <= x && x < mRight && mTop <= y && y < mBottom;
    }

    // Both read their arguments whole before writing, so the receiver may be
    // one of them.
    void SetUnion(const TRect& a, const TRect& b);
    void SetIntersection(const TRect& a, const TRect& b);

    constexpr bool operator==(const TRect&) const = default;
};
