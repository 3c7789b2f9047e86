// The base of the game's tips.
#include "game/tutorials/customtip.h"

namespace tutorials {

// Copies field by field, so a display field added to the class needs a line here; both arrows are
// copied even when their use flags are off.
void CCustomTip::CopyDisplay(const CCustomTip& tip)
{
    mId = tip.mId;
    mInUse = tip.mInUse;
    mCharacter = tip.mCharacter;
    mPanelX = tip.mPanelX;
    mPanelY = tip.mPanelY;
    mValue = tip.mValue;
    mTextId = tip.mTextId;
    mHighlights[0] = tip.mHighlights[0];
    mHighlights[1] = tip.mHighlights[1];
    mUseHighlight1 = tip.mUseHighlight1;
    mUseHighlight2 = tip.mUseHighlight2;
}

} // namespace tutorials
