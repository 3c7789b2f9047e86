#pragma once
// One arrow of a tutorial step or tip: which way it points and bobs, the
// window it is moved under and the window its offsets are measured from.
// When no window of the target's name exists, the offsets are a position
// within the parent.
#include "core/platform/string.h"

#include <cstdint>

namespace tutorials {

// Which way an arrow points: the picture it shows and the way it bobs. Any
// other value shows no arrow.
enum EArrowDirection : int32_t {
    kArrowLeft = 1,
    kArrowLeftUp = 2,
    kArrowUp = 3,
    kArrowRightUp = 4,
    kArrowRight = 5,
    kArrowRightDown = 6,
    kArrowDown = 7,
    kArrowLeftDown = 8,
};

class CHighlightSpec {
public:
    // An arrow the steps and tips place under the level view.
    void PointUnderLevel(EArrowDirection direction, const char* target, int32_t offsetX, int32_t offsetY)
    {
        mDirection = direction;
        mParentName = "Level";
        mTargetName = target;
        mOffsetX = offsetX;
        mOffsetY = offsetY;
    }

    EArrowDirection mDirection = kArrowLeft;
    TString mParentName = "Tutorial";
    TString mTargetName = "Level";
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
};

} // namespace tutorials
