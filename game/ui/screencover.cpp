/*
 * Mixes two colours linearly, treating alpha like the other channels.
 */
#include "game/ui/screencover.h"

namespace ui {

// The amount is not clamped here: 0 gives from, 1 gives to, and 1.5 goes half the distance past
// it.
TColor BlendColour(const TColor& from, const TColor& to, float amount)
{
    return TColor(from.mRed + (to.mRed - from.mRed) * amount, from.mGreen + (to.mGreen - from.mGreen) * amount,
                  from.mBlue + (to.mBlue - from.mBlue) * amount, from.mAlpha + (to.mAlpha - from.mAlpha) * amount);
}

} // namespace ui
