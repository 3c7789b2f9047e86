// The panel of the level's processing buildings.
#include "game/ui/panels/panelprocessing.h"

#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/panels/panelprocessingbuilding.h"
#include "game/ui/panels/panelprocessingbuildings.h"

namespace ui {

CPanelProcessing::CPanelProcessing()
{
    // The destructor detaches again, so the engine keeps no pointer to a destroyed panel.
    engine::GetGameEngine().Attach(this);
}

CPanelProcessing::~CPanelProcessing()
{
    engine::GetGameEngine().Detach(this);
}

void CPanelProcessing::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mBuildings = WindowCast<CPanelProcessingBuildings>(FindChild("PanelProcessingBuildings", -1));
}

bool CPanelProcessing::ShowsBuildings() const
{
    return IsWindowVisible(this) && IsWindowVisible(mBuildings);
}

// The checks run before the level is asked, so a refusal here leaves the level untouched: no level
// answers kNotOnMap, a hidden panel or list kNotAvailable.
int CPanelProcessing::BuildProcessing(engine::CLevelMapProcessing* processing)
{
    engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (!level)
        return engine::CLevel::kNotOnMap;
    if (!ShowsBuildings())
        return engine::CLevel::kNotAvailable;
    const int result = level->BuildProcessing(processing);
    // Only kDone adds a building panel; other codes go back to the caller as the level gave them.
    if (result == engine::CLevel::kDone && mBuildings)
        mBuildings->AddProcessing(processing);
    return result;
}

CPanelProcessingBuilding* CPanelProcessing::GetProcessingBuildings(uint32_t)
{
    // The first panel stands for all materials; without the list the answer is null.
    return mBuildings ? mBuildings->GetPanel(0) : nullptr;
}

bool CPanelProcessing::OnMouseDown(TPoint)
{
    return true;
}

bool CPanelProcessing::OnMouseMove(TPoint)
{
    return true;
}

} // namespace ui
