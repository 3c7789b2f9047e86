// The score of a won level.
#include "game/engine/levelscore.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/levelmapstructure.h"

#include <algorithm>

namespace engine {

// Takes a snapshot of a running level's result: Of sums the points of the structures that
// IsCounted accepts, then copies the clock, the appeal and the tuning values. The bonus getters
// work on that copy and no longer need the level. HasAppealItem and GetAppealBonusShown serve a
// reveal of the appeal bonus item by item.
bool CLevelScore::IsCounted(const CLevelMapStructure& structure)
{
    return structure.IsComplete() && structure.IsPlayerBuilt();
}

bool CLevelScore::HasAppealItem(const CLevelMapStructure& structure)
{
    return IsCounted(structure) && structure.GetAppeal() >= 1;
}

int32_t CLevelScore::GetAppealBonusShown(int32_t itemsSum) const
{
    return std::min(itemsSum, GetAppealBonus());
}

CLevelScore CLevelScore::Of(const CLevel& level)
{
    CLevelScore score;
    std::vector<CLevelMapStructure*> structures;
    level.mMap.GetStructures(&structures, true);
    for (const CLevelMapStructure* structure : structures) {
        if (IsCounted(*structure))
            score.mStructures += structure->GetPoints();
    }
    const CBudget& budget = level.mBudget;
    // The budget counts in months, so the month's duration turns them into seconds; the casts drop
    // the fraction. With 60 seconds a month, a last month of 10 and 7.5 elapsed, 150 seconds are
    // left and 450 were played.
    const float monthDuration = static_cast<float>(budget.mMonthDuration);
    score.mUnits = static_cast<int32_t>((budget.mLastMonth - budget.mElapsedMonths) * monthDuration);
    score.mPlayedSeconds = static_cast<int32_t>(budget.mElapsedMonths * monthDuration);
    score.mAppeal = level.mAppeal;
    // Without game data both multipliers stay 0, and so do both bonuses.
    if (const core::CCore* data = CGameEngine::GetCore()) {
        score.mTimeMultiplier = data->mTimeMultiplier;
        score.mAppealMultiplier = data->mAppealMultiplier;
    }
    if (const core::CLevel* data = CGameEngine::GetLevelData())
        score.mSealThreshold = data->mRoyalSealOfQuality;
    return score;
}

} // namespace engine
