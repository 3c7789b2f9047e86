/*
 * Appends medal numbers to the popup's queue in order of arrival.
 */
#include "game/ui/medalachieved.h"

namespace ui {

void CMedalAchieved::Enqueue(int medal)
{
    mQueue.push_back(medal);
}

bool CMedalAchieved::IsMouseOver()
{
    return false;
}

} // namespace ui
