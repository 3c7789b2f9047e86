// The score of a won level.
#include "game/ui/level/levelscore.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmapstructure.h"

#include <algorithm>

namespace ui {

// Gathers the figures for the score of a level. Of adds up the points of finished structures built
// by the player, derives the time left and the time played from the budget's months, and copies
// the appeal. Multipliers and the seal threshold come from the game data; where that is absent
// they keep their defaults.
bool CLevelScore::IsCounted(const engine::CLevelMapStructure& structure)
{
    return structure.IsComplete() && structure.IsPlayerBuilt();
}

bool CLevelScore::HasAppealItem(const engine::CLevelMapStructure& structure)
{
    return IsCounted(structure) && structure.GetAppeal() >= 1;
}

int32_t CLevelScore::GetAppealBonusShown(int32_t itemsSum) const
{
    return std::min(itemsSum, GetAppealBonus());
}

CLevelScore CLevelScore::Of(const engine::CLevel& level)
{
    CLevelScore score;
    std::vector<engine::CLevelMapStructure*> structures;
    level.mMap.GetStructures(&structures, true);
    for (const engine::CLevelMapStructure* structure : structures) {
        if (IsCounted(*structure))
            score.mStructures += structure->GetPoints();
    }
    const engine::CBudget& budget = level.mBudget;
    const float monthDuration = static_cast<float>(budget.mMonthDuration);
    // Months are fractional here and cut to whole units only after the multiplication: with a last
    // month of 12, 10.5 elapsed and 30 per month, 45 remain and 315 were played.
    score.mUnits = static_cast<int32_t>((budget.mLastMonth - budget.mElapsedMonths) * monthDuration);
    score.mPlayedSeconds = static_cast<int32_t>(budget.mElapsedMonths * monthDuration);
    score.mAppeal = level.mAppeal;
    if (const core::CCore* data = engine::CGameEngine::GetCore()) {
        score.mTimeMultiplier = data->mTimeMultiplier;
        score.mAppealMultiplier = data->mAppealMultiplier;
    }
    if (const core::CLevel* data = engine::CGameEngine::GetLevelData())
        score.mSealThreshold = data->mRoyalSealOfQuality;
    return score;
}

} // namespace ui
