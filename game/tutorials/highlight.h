#pragma once
// One arrow of a tutorial step or tip: which way it points and bobs, the
// window it is moved under and the window its offsets are measured from.
// When no window of the target's name exists, the offsets are a position
// within the parent.
#include "core/platform/string.h"

#include <cstdint>

namespace tutorials {

class CHighlightSpec {
public:
    // An arrow the steps and tips place under the level view.
    void PointUnderLevel(int32_t direction, const char* target, int32_t offsetX, int32_t offsetY)
    {
        mDirection = direction;
        mParentName = "Level";
        mTargetName = target;
        mOffsetX = offsetX;
        mOffsetY = offsetY;
    }

    // 1 left, 2 left-up, 3 up, 4 right-up, 5 right, 6 right-down, 7 down,
    // 8 left-down; any other value shows no arrow.
    int32_t mDirection = 1;
    TString mParentName = "Tutorial";
    TString mTargetName = "Level";
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
};

} // namespace tutorials
