/*
 * Holds four values for a showing; another Start overwrites them all.
 */
#include "game/ui/story.h"

namespace ui {

void CStory::Start(int level, bool chateauPart, bool thenLevel, bool seal)
{
    mLevel = level;
    mChateauPart = chateauPart;
    mThenLevel = thenLevel;
    mSeal = seal;
}

} // namespace ui
