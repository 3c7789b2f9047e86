// Union and intersection of integer rectangles.
#include "core/platform/rect.h"

#include <algorithm>

// Each edge is picked on its own, so an empty rectangle still stretches a union: 0,0,0,0 joined
// with 10,10,20,20 gives 0,0,20,20.
void TRect::SetUnion(const TRect& a, const TRect& b)
{
    const TRect result(std::min(a.mLeft, b.mLeft), std::min(a.mTop, b.mTop), std::max(a.mRight, b.mRight),
        std::max(a.mBottom, b.mBottom));
    *this = result;
}

void TRect::SetIntersection(const TRect& a, const TRect& b)
{
    const TRect result(std::max(a.mLeft, b.mLeft), std::max(a.mTop, b.mTop), std::min(a.mRight, b.mRight),
        std::min(a.mBottom, b.mBottom));
    *this = result;
}
