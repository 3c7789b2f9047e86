// The row of worker panels along the support panel.
#include "game/ui/panels/mainpanelbuildings.h"

#include "game/core/support.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmapsupport.h"
#include "game/ui/panels/mainpanelbuilding.h"
#include "game/ui/panels/panelwarehouse.h"
#include "game/ui/shell/windowmanager.h"

#include <cstdio>
#include <vector>

namespace ui {

namespace {

// Support kinds without workers and the panel each has at the row's end.
constexpr int kKindWarehouse = 2;
constexpr int kKindInfirmary = 6;
constexpr int kKindSecurity = 7;
// These three panels come straight after lodging panels 0 to 5, so they must move if
// kLodgingPanels in the header grows. Kinds and panel indices are separate numbers: kind 6 is the
// infirmary, which uses panel 7, while panel 6 belongs to kind 7.
constexpr int kSecurityPanel = 6;
constexpr int kInfirmaryPanel = 7;
constexpr int kWarehousePanel = 8;

// Gives 0 for a null support or one without a definition; AddSupport takes 0 as matching no panel.
int KindOf(const engine::CLevelMapSupport* entity)
{
    return entity && entity->GetDefinition() ? entity->GetDefinition()->mType : 0;
}

} // namespace

void CMainPanelBuildings::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    for (int i = 0; i < kPanels; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "Building%.2d", i);
        // The names run from "Building00" to "Building08". A child the layout lacks leaves a null
        // entry, which is why the loops below test each pointer.
        mPanels[static_cast<size_t>(i)] = WindowCast<CMainPanelBuilding>(FindChild(name, -1));
        SetWindowVisible(mPanels[static_cast<size_t>(i)], false);
    }
    mCount = 0;
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return;
    std::vector<const core::CSupport*> enabled;
    level->mMap.GetEnabledSupports(&enabled, true);
    for (const core::CSupport* definition : enabled) {
        const int kind = definition->mType;
        if (kind == kKindWarehouse || kind == kKindInfirmary || kind == kKindSecurity)
            continue;
        // A seventh lodging would take the security post's panel.
        if (mCount >= kLodgingPanels)
            break;
        // The count moves on even when this panel is missing, so the index given to Setup stays
        // equal to the slot in mPanels.
        if (CMainPanelBuilding* panel = mPanels[static_cast<size_t>(mCount)])
            panel->Setup(kind, definition->mInitialCost, mCount);
        ++mCount;
    }
    // This has to follow the Setup loop, because AddSupport finds a lodging's panel by the kind it
    // was set up with.
    std::vector<engine::CLevelMapSupport*> supports;
    level->mMap.GetSupports(&supports, true);
    for (engine::CLevelMapSupport* support : supports) {
        if (support->IsComplete() || support->IsActive())
            AddSupport(support);
    }
}

bool CMainPanelBuildings::OnTimer()
{
    return true;
}

bool CMainPanelBuildings::AddSupport(engine::CLevelMapSupport* entity)
{
    const int kind = KindOf(entity);
    CMainPanelBuilding* panel = nullptr;
    switch (kind) {
    case kKindWarehouse:
        if (auto* warehouse = WindowCast<CPanelWarehouse>(GetWindowManager().GetWarehouse()))
            warehouse->SetWarehouse(entity);
        panel = GetPanel(kWarehousePanel);
        break;
    case kKindInfirmary:
        panel = GetPanel(kInfirmaryPanel);
        break;
    case kKindSecurity:
        panel = GetPanel(kSecurityPanel);
        break;
    default:
        for (CMainPanelBuilding* candidate : mPanels) {
            // A panel starts with kind 0, so without the test for 0 a support lacking a definition
            // could claim the first unused panel.
            if (kind != 0 && candidate && candidate->GetKind() == kind) {
                panel = candidate;
                break;
            }
        }
        break;
    }
    if (panel) {
        panel->SetSupport(entity);
        panel->Show();
    }
    return true;
}

// Replaces the earlier number rather than adding to it. The search stops at the first panel of the
// type, and a type without a panel changes nothing.
void CMainPanelBuildings::SetReservedWorkers(uint32_t workerType, int count)
{
    for (CMainPanelBuilding* panel : mPanels) {
        if (panel && panel->mResume && panel->mResume->mDefinition && panel->mResume->mDefinition->mId == workerType) {
            panel->mReserved = count;
            return;
        }
    }
}

CMainPanelBuilding* CMainPanelBuildings::GetPanel(int index) const
{
    return index >= 0 && index < kPanels ? mPanels[static_cast<size_t>(index)] : nullptr;
}

} // namespace ui
