#pragma once
// The level's set of goals: the four standard objectives, the building
// objectives, the bags and the type groups, with the active list the
// screens show. Updated once per frame until every objective is done,
// which wins the level; it also tells the build panel which buildings the
// objectives still want.
#include "game/engine/objective.h"

#include <vector>

namespace engine {

class CLevelMapProcessing;
class CLevelMapStructure;
class CLevelMapSupport;

class CObjectives : public CGameEngineComponent {
public:
    // Rebuilds everything from the level's objective definitions: at a
    // level start and at every checkpoint load.
    void Reset(CLevel* level);
    // Only until everything is done; then it stays done.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Appends the active list, in order, to the caller's list (emptied
    // first when asked); answers the active list's size.
    int GetObjectiveList(std::vector<CObjective*>* out, bool clearFirst) const;
    void AddActive(CObjective* objective) { mActive.push_back(objective); }
    // The building objective of the number, or null.
    CObjectiveStructure* FindObjective(int32_t number);
    void CountDemolition() { mDemolish.CountDemolition(); }

    // The building of the type that the bags want built first: a required
    // one before an optional one; the list gets every wanted building of
    // the type. Without one, the map's own offer for the type: for supports
    // and processing buildings the one placed unbuilt, else the next free
    // slot.
    CLevelMapSupport* FindSupportToBuild(int32_t type, std::vector<CStructure*>& list);
    CLevelMapProcessing* FindProcessingToBuild(int32_t type, std::vector<CStructure*>& list);
    CLevelMapStructure* FindStructureToBuild(int32_t type, std::vector<CStructure*>& list);
    // The buildings the bags still want, required ones first in the list
    // when one is given (held buildings included); answers how many.
    int CollectWantedStructures(std::vector<CStructure*>* list);

    // The demolitions counted, written into the level's buffer as the first
    // word of the next record. Load rebuilds everything from the level, then
    // reads that word from the record the level fetched.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool mAllCompleted = false;
    CObjectiveAppeal mAppeal;
    CObjectiveFinancial mFinancial;
    CObjectiveDemolish mDemolish;
    CObjectiveUpgrades mUpgrades;
    CObjectiveStructures mStructures;
    CObjectiveStructureBags mBags;
    CObjectiveTypeGroups mGroups;
    // Sorted by main order; equal orders keep their order.
    std::vector<CObjective*> mActive;
    // The debug key's win; it acts only under "cheatmode".
    bool mDebugWin = false;

private:
    // Fills the list with the wanted, unheld buildings the test accepts.
    void CollectOffers(bool (*accepts)(const CStructure&, int32_t), int32_t type, std::vector<CStructure*>& list);
    void SortActive();
    CLevel* mLevel = nullptr;
};

} // namespace engine
