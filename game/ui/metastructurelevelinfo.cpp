#include "game/ui/metastructurelevelinfo.h"

namespace ui {

void CMetaStructureLevelInfo::SetLevel(int level)
{
    mLevel = level;
}

void CMetaStructureLevelInfo::PlaceBeside(TWindow* window)
{
    mBeside = window;
}

} // namespace ui
