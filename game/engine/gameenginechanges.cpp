// What changed in one engine frame.
#include "game/engine/gameenginechanges.h"

namespace engine {

// The answer is the record's own count, not the size of the out list: with three entries here and
// two already in out, clearFirst false leaves five in out and still answers 3.
int CGameEngineChanges::GetCompletedObjectives(std::vector<CObjective*>* out, bool clearFirst) const
{
    return CopyList(mCompletedObjectives, out, clearFirst);
}

// Entry i paid the costs at index i of mPaidResources; that pairing holds in the out list only if
// it was empty or clearFirst is set.
int CGameEngineChanges::GetPayingEntities(std::vector<CMapEntity*>* out, bool clearFirst) const
{
    return CopyList(mPayingEntities, out, clearFirst);
}

int CGameEngineChanges::GetPaidStructures(std::vector<CLevelMapStructure*>* out, bool clearFirst) const
{
    return CopyList(mPaidStructures, out, clearFirst);
}

int CGameEngineChanges::GetCompletedStructures(std::vector<CLevelMapStructure*>* out, bool clearFirst) const
{
    return CopyList(mCompletedStructures, out, clearFirst);
}

int CGameEngineChanges::GetChangedTips(std::vector<CTutorialTip*>* out, bool clearFirst) const
{
    return CopyList(mChangedTips, out, clearFirst);
}

int CGameEngineChanges::GetAwardedMedals(std::vector<int>* out, bool clearFirst) const
{
    return CopyList(mAwardedMedals, out, clearFirst);
}

} // namespace engine
