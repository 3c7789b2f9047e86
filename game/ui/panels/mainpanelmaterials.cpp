// The row of material counters inside the warehouse panel.
#include "game/ui/panels/mainpanelmaterials.h"

#include "game/core/corecontainer.h"
#include "game/core/levelmap.h"
#include "game/core/material.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/material.h"
#include "game/ui/panels/mainpanelmaterial.h"

#include <vector>

namespace ui {

namespace {

// Levels 1 and 2 leave this material out of the row.
constexpr uint32_t kHiddenEarly = core::MakeId("MT04");
constexpr int kLastEarlyLevel = 2;
// The row's shift: with processing buildings on the level, and without.
constexpr int kShiftWithProcessing = 100;
constexpr int kShiftWithoutProcessing = 63;

bool LevelHasProcessing()
{
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    const int group = core::CLevelMap::kProcessings;
    return data && data->mMap.mEnabledCount[group] > 0;
}

} // namespace

void CMainPanelMaterials::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    std::vector<engine::CMaterial*> materials;
    if (engine::CMaterialManager* manager = engine::CGameEngine::GetMaterialManager())
        manager->GetMaterials(&materials, true);
    for (int i = 0; i < kCounterCount; ++i)
        mCounters[i] = WindowCast<CMainPanelMaterial>(FindChild(TString::Format("Material%.2d", i), -1));
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const bool early = level && level->mLevelNumber <= kLastEarlyLevel;
    int next = 0;
    int hidden = 0;
    for (engine::CMaterial* material : materials) {
        if (!material || (material->mDefinition && material->mDefinition->mProcessed))
            continue;
        if (early && material->GetId() == kHiddenEarly) {
            ++hidden;
            continue;
        }
        if (next < kCounterCount && mCounters[next])
            mCounters[next]->SetMaterial(material);
        ++next;
    }
    // Centred on the counters shown: half a counter for each one left out,
    // plus the layout's fixed offset.
    const int counterWidth = mCounters[0] ? mCounters[0]->GetWidth() : 0;
    const int offset = LevelHasProcessing() ? kShiftWithProcessing : kShiftWithoutProcessing;
    MoveTo(GetRect().mLeft + hidden * counterWidth / 2 + offset, GetRect().mTop);
    StartFrameTimer(*this);
}

CMainPanelMaterial* CMainPanelMaterials::FindCounter(uint32_t material)
{
    for (CMainPanelMaterial* counter : mCounters) {
        if (counter && counter->GetMaterial() && counter->GetMaterial()->GetId() == material)
            return counter;
    }
    return nullptr;
}

} // namespace ui
