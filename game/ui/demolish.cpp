/*
 * Remembers which structure window and how many builders the question concerns.
 */
#include "game/ui/demolish.h"

namespace ui {

void CDemolish::Open(TWindow* structure, int workers)
{
    mStructure = structure;
    mWorkers = workers;
}

} // namespace ui
