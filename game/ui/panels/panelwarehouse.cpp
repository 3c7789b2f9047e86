// The warehouse panel.
#include "game/ui/panels/panelwarehouse.h"

#include "game/engine/structure.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/panels/mainpanelmaterials.h"

namespace ui {

namespace {

// Shows the warehouse's panel according to the state of the structure given to SetWarehouse. That
// call only stores the pointer; OnTimer later reads it and switches the background, whose area
// also decides which mouse points belong to the panel. The button passes its order on to the build
// panel.
constexpr int32_t kWarehouseKind = 2;

} // namespace

void CPanelWarehouse::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mWarehouse = nullptr;
    mBackground.Attach(FindChild("Background", -1));
    SetWindowVisible(mBackground.GetWindow(), false);
    mMaterials = WindowCast<CMainPanelMaterials>(FindChild("MainPanelMaterials", -1));
    BindButton("Button_Warehouse");
    // Settles the visibility at once instead of waiting for the first tick.
    OnTimer();
    StartFrameTimer(*this);
}

bool CPanelWarehouse::OnTimer()
{
    // A warehouse that is set but not complete matches neither branch, so the visibility stays as
    // it was until the building is finished.
    if (mWarehouse && mWarehouse->IsComplete()) {
        SetWindowVisible(GetWindowManager().GetCached(CWindowManager::Slot::PanelProcessing), true);
        SetWindowVisible(mBackground.GetWindow(), true);
    } else if (!mWarehouse) {
        SetWindowVisible(mBackground.GetWindow(), false);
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
    // Null when the materials child was not found, so callers must check the result.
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
    // Without a build panel the click does nothing.
    if (auto* panel = WindowCast<CBuildPanel>(GetWindowManager().GetCached(CWindowManager::Slot::BuildPanel)))
        panel->BuildSupport(kWarehouseKind);
}

bool CPanelWarehouse::ContainsPoint(TPoint point, bool)
{
    return mBackground.Contains(point);
}

bool CPanelWarehouse::OnMouseDown(TPoint)
{
    return mBackground.CancelPlacement();
}

bool CPanelWarehouse::OnMouseUp(TPoint)
{
    return mBackground.CancelPlacement();
}

bool CPanelWarehouse::OnMouseMove(TPoint)
{
    return mBackground.IsUnderCursor();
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
