// The warehouse panel.
#include "game/ui/panels/panelwarehouse.h"

#include "game/engine/structure.h"
#include "game/ui/level/level.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/mainpanelmaterials.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

namespace {

constexpr int32_t kWarehouseKind = 2;

} // namespace

void CPanelWarehouse::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mWarehouse = nullptr;
    mBackground = FindChild("Background", -1);
    SetWindowVisible(mBackground, false);
    mMaterials = WindowCast<CMainPanelMaterials>(FindChild("MainPanelMaterials", -1));
    BindButton("Button_Warehouse");
    OnTimer();
    StartFrameTimer(*this);
}

bool CPanelWarehouse::OnTimer()
{
    if (mWarehouse && mWarehouse->IsComplete()) {
        SetWindowVisible(GetWindowManager().GetCached(CWindowManager::Slot::PanelProcessing), true);
        SetWindowVisible(mBackground, true);
    } else if (!mWarehouse) {
        SetWindowVisible(mBackground, false);
    }
    return true;
}

void CPanelWarehouse::SetWarehouse(engine::CStructure* warehouse)
{
    mWarehouse = warehouse;
}

engine::CStructure* CPanelWarehouse::GetWarehouse()
{
    return mWarehouse;
}

CMainPanelMaterial* CPanelWarehouse::FindCounter(uint32_t material)
{
    return mMaterials ? mMaterials->FindCounter(material) : nullptr;
}

void CPanelWarehouse::Show()
{
    Open();
}

void CPanelWarehouse::Hide()
{
    CWindow::Hide();
}

void CPanelWarehouse::OnAction(TWindow* button)
{
    if (!button || button->GetName() != TString("Button_Warehouse"))
        return;
    if (auto* panel = WindowCast<CBuildPanel>(GetWindowManager().GetCached(CWindowManager::Slot::BuildPanel)))
        panel->BuildSupport(kWarehouseKind);
}

bool CPanelWarehouse::IsOnBackground() const
{
    if (!mBackground)
        return false;
    const CCursor& cursor = GetCursor();
    const TRect rect = mBackground->GetScreenRect();
    return rect.mLeft <= cursor.mX && cursor.mX < rect.mRight && rect.mTop <= cursor.mY && cursor.mY < rect.mBottom;
}

bool CPanelWarehouse::CancelPlacement()
{
    if (!IsOnBackground())
        return false;
    if (CLevel* level = GetWindowManager().GetLevel())
        level->CancelConstruction(true);
    return true;
}

bool CPanelWarehouse::ContainsPoint(TPoint point, bool)
{
    if (!mBackground)
        return false;
    const TRect rect = mBackground->GetScreenRect();
    return rect.mLeft <= point.x && point.x < rect.mRight && rect.mTop <= point.y && point.y < rect.mBottom;
}

bool CPanelWarehouse::OnMouseDown(TPoint)
{
    return CancelPlacement();
}

bool CPanelWarehouse::OnMouseUp(TPoint)
{
    return CancelPlacement();
}

bool CPanelWarehouse::OnMouseMove(TPoint)
{
    return IsOnBackground();
}

bool CPanelWarehouse::OnRightMouseDown(TPoint)
{
    return false;
}

bool CPanelWarehouse::OnRightMouseUp(TPoint)
{
    return false;
}

} // namespace ui
