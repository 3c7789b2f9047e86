// One chateau part on the estate map, a button.
#include "game/ui/between/metastructurechateau.h"

#include "game/engine/gameengine.h"
#include "game/ui/between/metastructure.h"
#include "game/ui/frontend/medalachieved.h"

namespace ui {

namespace {

// Makes a map part a button tied to one level. SetPart comes first, since it finds the seal window
// and reads the record that Show relies on. Pointer events pass through IsPointed, which yields to
// the medal popup, and a press hands the level to the parent map.
bool PopupHoldsMouse()
{
    auto* popup = WindowCast<CMedalAchieved>(GetWindowManager().GetCached(CWindowManager::Slot::MedalAchieved));
    return popup && popup->IsMouseOver();
}

} // namespace

void CMetaStructureChateau::SetPart(int part)
{
    mPart = part;
    TWindow* parent = GetParent();
    // The seal is looked up under the parent, not under this button, so its visibility has to be
    // set separately.
    mSeal = parent ? parent->FindChild(TString::Format("Bitmap_RoyalSeal%.2d", part), -1) : nullptr;
    int score = 0;
    int time = 0;
    mQuality = false;
    if (const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile())
        profile->GetLevelRecord(part, score, time, mQuality);
    SetWindowVisible(mSeal, mQuality);
}

void CMetaStructureChateau::Show()
{
    SetWindowVisible(mSeal, mQuality);
    CButton::Show();
}

void CMetaStructureChateau::Hide()
{
    CButton::Hide();
}

bool CMetaStructureChateau::IsPointed(TPoint point)
{
    TPoint framework = point;
    return TButton::OnMouseMove(framework) && !PopupHoldsMouse();
}

bool CMetaStructureChateau::OnMouseDown(TPoint point)
{
    if (!IsPointed(point))
        return false;
    if (auto* map = WindowCast<CMetaStructure>(GetParent()))
        map->SetNextLevel(mPart);
    return true;
}

bool CMetaStructureChateau::OnMouseMove(TPoint point)
{
    if (IsPointed(point)) {
        GetWindowManager().ShowLevelInfo(mPart, this);
        StartFrameTimer(*this);
    }
    return true;
}

bool CMetaStructureChateau::OnTimer()
{
    // The popup can come under a resting mouse without any mouse move, so the hover look is
    // dropped from the timer that hovering started.
    if (PopupHoldsMouse()) {
        TButton::OnMouseLeave();
        DetachWindowAnim();
    }
    return true;
}

} // namespace ui
