#pragma once
// The reward screen of a finished chateau part.
#include "game/ui/window.h"

namespace ui {

class CMetaReward : public CWindowClass<CMetaReward, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaReward";

    // The level, whether the game was completed before, whether the royal
    // seal was earned, the number of finished parts and whether the level
    // was the last.
    virtual void Open(int level, bool gameCompleted, bool seal, int parts, bool finalLevel);

private:
    int mLevel = 0;
    bool mGameCompleted = false;
    bool mSeal = false;
    int mParts = 0;
    bool mFinalLevel = false;
};

} // namespace ui
