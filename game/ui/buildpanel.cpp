/*
 * Provides the panel's button-filling hook, which ignores the type it gets.
 */
#include "game/ui/buildpanel.h"

namespace ui {

void CBuildPanel::FillStructureButtons(uint32_t) { }

} // namespace ui
