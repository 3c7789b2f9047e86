/*
 * Records the outcome of a finished level in the reward screen's fields.
 */
#include "game/ui/metareward.h"

namespace ui {

void CMetaReward::Open(int level, bool gameCompleted, bool seal, int parts, bool finalLevel)
{
    mLevel = level;
    mGameCompleted = gameCompleted;
    mSeal = seal;
    mParts = parts;
    mFinalLevel = finalLevel;
}

} // namespace ui
