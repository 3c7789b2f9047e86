/*
 * Keeps only the step's address, so each call replaces the last.
 */
#include "game/ui/tutorial.h"

namespace ui {

void CTutorial::ShowStep(engine::CTutorialStep* step)
{
    mStep = step;
}

} // namespace ui
