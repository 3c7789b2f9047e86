/*
 * Holds the body of the one virtual method the support panel adds.
 */
#include "game/ui/panelsupport.h"

namespace ui {

void CPanelSupport::SetReservedWorkers(uint32_t, int) { }

} // namespace ui
