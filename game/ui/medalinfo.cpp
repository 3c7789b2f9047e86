#include "game/ui/medalinfo.h"

namespace ui {

void CMedalInfo::SetMedal(int medal)
{
    mMedal = medal;
}

} // namespace ui
