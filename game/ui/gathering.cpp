/*
 * Stores the tree window and worker count given to the popup.
 */
#include "game/ui/gathering.h"

namespace ui {

void CGathering::SetTarget(TWindow* tree, int workers)
{
    mTree = tree;
    mWorkers = workers;
}

} // namespace ui
