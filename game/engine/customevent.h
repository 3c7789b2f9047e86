#pragma once
// The game event every poster builds: a code (`EGameEvent`, gameevent.h),
// the window concerned and the values some codes carry. Receivers read it
// only during the dispatch.
#include "game/engine/gmevent.h"

class TWindow;

namespace tutorials {

class CCustomEvent : public gamemaster::GMEvent {
public:
    CCustomEvent(int32_t code, TWindow* window) : GMEvent(code), mWindow(window) {}

    // A map position in pixels.
    int32_t mX = 0;
    int32_t mY = 0;
    TWindow* mWindow;
    int32_t mReserved[2] = {};
    // The structure window that receives workers.
    TWindow* mTarget = nullptr;
    // Four-character ids: the structure definition, a material, a worker type.
    int32_t mTypeId = 0;
    int32_t mId = 0;
    int32_t mValue = 0;
    int32_t mWorkerType = 0;
    int32_t mCount = 0;
    int32_t mAppeal = 0;
    int32_t mAppealCopy = 0;
    // An amount of money: spent, or not affordable.
    int32_t mAmount = 0;
    // Seconds a structure has stood stalled.
    float mSeconds = 0.0f;
};

} // namespace tutorials
