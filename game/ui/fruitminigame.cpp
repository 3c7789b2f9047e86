/*
 * Keeps the tree window handed to the mini game; null clears it.
 */
#include "game/ui/fruitminigame.h"

namespace ui {

void CFruitMiniGame::SetTree(TWindow* tree)
{
    mTree = tree;
}

} // namespace ui
