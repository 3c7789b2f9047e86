/*
 * Stores both loading choices together; a later call replaces them.
 */
#include "game/ui/load.h"

namespace ui {

void CLoad::SetLoadTarget(int level, bool straightToLevel)
{
    mLevel = level;
    mStraightToLevel = straightToLevel;
}

} // namespace ui
