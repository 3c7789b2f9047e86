/*
 * Queues event changes as raw pointers in the order they arrive.
 */
#include "game/ui/levelevent.h"

namespace ui {

void CLevelEvent::QueueEvent(engine::CLevelCommitable* commitable)
{
    mQueue.push_back(commitable);
}

} // namespace ui
