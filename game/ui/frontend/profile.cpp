// One row of the profile list.
#include "game/ui/frontend/profile.h"

#include "core/windows/text.h"
#include "game/engine/profiles.h"
#include "game/ui/frontend/profiles.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

void CProfile::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mName = FindChild("Text_Name", -1);
    mSelected = FindChild("Bitmap_Selected", -1);
    mOver = FindChild("Bitmap_Over", -1);
}

// Climbs the parents because the row need not be a direct child of the list; null when no list
// lies above it.
CProfiles* CProfile::List()
{
    for (TWindow* window = GetParent(); window; window = window->GetParent()) {
        if (auto* list = WindowCast<CProfiles>(window))
            return list;
    }
    return nullptr;
}

// RefreshList calls this for every filled row at each update of the visible list, which is how
// both marks follow the selection and the mouse.
void CProfile::SetProfile(engine::CProfile* profile)
{
    mProfile = profile;
    if (auto* text = WindowCast<TText>(mName, &TText::Create))
        text->SetLabel(profile ? EscapeMarkup(profile->GetName()) : TString());
    CProfiles* list = List();
    SetWindowVisible(mSelected, profile && list && profile->GetRow() == list->GetSelected());

    const CCursor& cursor = GetCursor();
    const TPoint mouse{cursor.mX, cursor.mY};
    TWindow* clipper = list ? list->GetClipper() : nullptr;
    auto* quit = WindowCast<CWindow>(GetWindowManager().GetCached(CWindowManager::Slot::Quit));
    // A row scrolled out of view still has its rectangle, so the clipper must contain the mouse as
    // well. The quit dialog suppresses the mark while it is visible.
    SetWindowVisible(mOver, clipper && ScreenRectContains(*clipper, mouse) && ContainsPoint(mouse, false)
                                && !(quit && quit->IsVisible()));
}

bool CProfile::OnMouseDown(TPoint)
{
    // A row without a profile selects nothing but still takes the press. The mark moves at the
    // next refresh.
    if (CProfiles* list = List(); list && mProfile)
        list->SetSelected(mProfile->GetRow());
    return true;
}

} // namespace ui
