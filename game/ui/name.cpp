/*
 * Records the text and the mode given to the name screen.
 */
#include "game/ui/name.h"

namespace ui {

void CName::SetProfile(const TString& text)
{
    mText = text;
}

void CName::SetMode(int mode)
{
    mMode = mode;
}

} // namespace ui
