// The level's set of goals.
#include "game/engine/objectives.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

#include <algorithm>

namespace engine {

namespace {

bool IsSupportOfType(const CStructure& building, int32_t type)
{
    return building.IsSupportType(type);
}

bool IsProcessingOfType(const CStructure& building, int32_t type)
{
    return building.IsProcessingType(type);
}

bool IsStructureOfType(const CStructure& building, int32_t type)
{
    return building.IsStructureType(type);
}

// A building the bags still want: not started, not finished, and its
// objective counts for the level. Required ones go first.
bool IsWanted(const CObjectiveStructure& member)
{
    return member.mBuilding && !member.mBuilding->IsActive() && !member.mBuilding->IsComplete() &&
           member.mDefinition->mObjective;
}

void Insert(std::vector<CStructure*>& list, const CObjectiveStructure& member)
{
    if (member.mDefinition->mOptional)
        list.push_back(member.mBuilding);
    else
        list.insert(list.begin(), member.mBuilding);
}

// The map's own offer of a support or processing building. One the level
// file placed there unbuilt waits for the player's order; one placed and
// under way or finished is no offer; with none placed, the next free slot.
template <class Building, class Prepare>
Building* MapOffer(Building* placed, Prepare prepare)
{
    if (placed)
        return placed->IsActive() || placed->IsComplete() ? nullptr : placed;
    return prepare();
}

} // namespace

void CObjectives::Reset(CLevel* level)
{
    mLevel = level;
    mAllCompleted = false;
    mDebugWin = false;
    mActive.clear();
    // Holds are the waiting bags' to set; after a load the map's records
    // bring back the holds of the saved bags, which the bags set again.
    const core::CObjectiveStructureContainer& definitions = CGameEngine::GetLevelData()->mObjectives.mStructures;
    for (const core::CObjectiveStructure& definition : definitions) {
        if (CStructure* building = level->mMap.FindEntityByLevelId(static_cast<uint32_t>(definition.mNumber))) {
            while (building->IsHeldByObjective())
                building->ChangeObjectiveHold(false);
        }
    }
    mAppeal.Setup(level);
    mFinancial.Setup(level);
    mDemolish.Setup(level);
    mUpgrades.Setup(level);
    mStructures.Setup(level);
    mBags.Setup(level);
    mGroups.Setup(level);
    for (CObjective* standard : {static_cast<CObjective*>(&mAppeal), static_cast<CObjective*>(&mFinancial),
                                 static_cast<CObjective*>(&mDemolish), static_cast<CObjective*>(&mUpgrades)}) {
        if (standard->mDefinition->mObjective && standard->mDefinition->mMain)
            AddActive(standard);
    }
    for (CObjectiveTypeGroup* group : mGroups.mList)
        AddActive(group);
    SortActive();
}

void CObjectives::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (mAllCompleted)
        return;
    if (IsCheatMode() && mDebugWin) {
        mAllCompleted = true;
        return;
    }
    mStructures.Update(changes, clock);
    mBags.Update(changes, clock);
    bool done = mBags.mAllCompleted;
    for (CObjective* objective : mActive) {
        objective->Update(changes, clock);
        done = done && objective->mCompleted;
    }
    mAllCompleted = done;
    SortActive();
}

void CObjectives::SortActive()
{
    std::stable_sort(mActive.begin(), mActive.end(), [](const CObjective* first, const CObjective* second) {
        return first->GetMainOrder() < second->GetMainOrder();
    });
}

int CObjectives::GetObjectiveList(std::vector<CObjective*>* out, bool clearFirst) const
{
    if (out) {
        if (clearFirst)
            out->clear();
        out->insert(out->end(), mActive.begin(), mActive.end());
    }
    return static_cast<int>(mActive.size());
}

CObjectiveStructure* CObjectives::FindObjective(int32_t number)
{
    return mStructures.Find(number);
}

void CObjectives::CollectOffers(bool (*accepts)(const CStructure&, int32_t), int32_t type,
                                std::vector<CStructure*>& list)
{
    list.clear();
    for (const CObjectiveStructureBag* bag : mBags.mList) {
        for (const CObjectiveStructure* member : bag->mMembers) {
            if (IsWanted(*member) && !member->mBuilding->IsHeldByObjective() && accepts(*member->mBuilding, type))
                Insert(list, *member);
        }
    }
}

CLevelMapSupport* CObjectives::FindSupportToBuild(int32_t type, std::vector<CStructure*>& list)
{
    CollectOffers(IsSupportOfType, type, list);
    if (!list.empty())
        return static_cast<CLevelMapSupport*>(list.front());
    CLevelMap& map = mLevel->mMap;
    return MapOffer(map.FindSupportByType(type), [&map, type] { return map.PrepareSupport(type); });
}

CLevelMapProcessing* CObjectives::FindProcessingToBuild(int32_t type, std::vector<CStructure*>& list)
{
    CollectOffers(IsProcessingOfType, type, list);
    if (!list.empty())
        return static_cast<CLevelMapProcessing*>(list.front());
    CLevelMap& map = mLevel->mMap;
    return MapOffer(map.FindProcessingByType(type), [&map, type] { return map.PrepareProcessing(type); });
}

CLevelMapStructure* CObjectives::FindStructureToBuild(int32_t type, std::vector<CStructure*>& list)
{
    CollectOffers(IsStructureOfType, type, list);
    return list.empty() ? mLevel->mMap.PrepareStructure(type) : static_cast<CLevelMapStructure*>(list.front());
}

int CObjectives::CollectWantedStructures(std::vector<CStructure*>* list)
{
    int count = 0;
    for (const CObjectiveStructureBag* bag : mBags.mList) {
        for (const CObjectiveStructure* member : bag->mMembers) {
            if (!IsWanted(*member))
                continue;
            ++count;
            if (list)
                Insert(*list, *member);
        }
    }
    return count;
}

bool CObjectives::Save(CSerializableBuffer& buffer)
{
    return mDemolish.Save(buffer);
}

bool CObjectives::Load(CSerializableBuffer& buffer)
{
    Reset(CGameEngine::GetLevel());
    const bool loaded = mDemolish.Load(buffer);
    // What was done before the save is done again at once, unannounced:
    // the player was told of it when it happened.
    CGameEngineChanges told;
    Update(told, GetGameEngine().GetClock());
    return loaded;
}

} // namespace engine
