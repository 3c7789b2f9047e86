/*
 * Records the box's title, message, owner and kind, which its getters hand back unchanged.
 */
#include "game/ui/messagebox.h"

namespace ui {

void CMessagebox::SetTitle(const TString& title)
{
    mTitle = title;
}

void CMessagebox::SetMessage(const TString& message)
{
    mMessage = message;
}

void CMessagebox::SetOwner(IWindow* owner)
{
    mOwner = owner;
}

void CMessagebox::SetKind(int kind)
{
    mKind = kind;
}

} // namespace ui
