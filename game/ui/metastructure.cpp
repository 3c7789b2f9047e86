/*
 * Records which level was just completed for the map.
 */
#include "game/ui/metastructure.h"

namespace ui {

void CMetaStructure::SetCompletedLevel(int level)
{
    mCompletedLevel = level;
}

} // namespace ui
