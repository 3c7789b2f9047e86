/*
 * Keeps the two raw pointers handed to the burglar panel; null is stored as it is.
 */
#include "game/ui/panelwarehouseburglar.h"

namespace ui {

void CPanelWarehouseBurglar::Open(TWindow* structure, void* burglar)
{
    mStructure = structure;
    mBurglar = burglar;
}

} // namespace ui
