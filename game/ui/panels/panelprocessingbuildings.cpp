// The list of processing building panels.
#include "game/ui/panels/panelprocessingbuildings.h"

#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmapprocessing.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelwarehouse.h"

#include <vector>

namespace ui {

// Fills a fixed array of child panels with the level's completed processing buildings. PostCreate
// hides the panels, shows the first one when the level has enabled processings, then passes each
// finished building to AddProcessing, which hands out panels in order through mCount.
void CPanelProcessingBuildings::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    for (int i = 0; i < kPanelCount; ++i) {
        // The number is padded to two digits, so index 0 looks for the child named Processing00.
        mPanels[i] = WindowCast<CPanelProcessingBuilding>(FindChild(TString::Format("Processing%.2d", i), -1));
        SetWindowVisible(mPanels[i], false);
    }
    mCount = 0;
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    std::vector<const core::CProcessing*> enabled;
    if (level && level->mMap.GetEnabledProcessings(&enabled, true) > 0)
        SetWindowVisible(mPanels[0], true);
    auto* warehouse = WindowCast<CPanelWarehouse>(GetWindowManager().GetCached(CWindowManager::Slot::Warehouse));
    if (warehouse && warehouse->GetWarehouse())
        SetWindowVisible(this, true);
    std::vector<engine::CLevelMapProcessing*> processings;
    if (level)
        level->mMap.GetProcessings(&processings, true);
    for (engine::CLevelMapProcessing* processing : processings) {
        if (processing && processing->IsComplete())
            AddProcessing(processing);
    }
    StartFrameTimer(*this);
}

bool CPanelProcessingBuildings::AddProcessing(engine::CLevelMapProcessing* processing)
{
    // mCount moves on only when a panel takes the building, so it is also the next free index;
    // with one panel, a second call changes nothing.
    if (mCount < kPanelCount && mPanels[mCount])
        mPanels[mCount++]->SetProcessing(processing);
    return true;
}

} // namespace ui
