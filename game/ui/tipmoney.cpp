/*
 * Records the closing amount; SetValue itself compares nothing and closes nothing.
 */
#include "game/ui/tipmoney.h"

namespace ui {

void CTipMoney::SetValue(int32_t amount)
{
    mThreshold = amount;
}

} // namespace ui
