// The tooltip the screen manager places at the mouse.
#include "game/ui/widgets/tooltip.h"

#include "core/windows/text.h"

namespace ui {

void CTooltip::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mText = WindowCast<TText>(FindChild("Text_Message", -1), &TText::Create);
}

void CTooltip::SetText(const TString& text)
{
    if (mText)
        mText->SetLabel(text);
}

} // namespace ui
