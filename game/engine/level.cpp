// The running level.
#include "game/engine/level.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

#include <array>

namespace engine {

// Runs one level frame by frame and carries out what the screens ask of it. Reset or Load prepares
// the parts; Update then hands them the same changes and clock and judges the end from the
// objectives and the budget's months. Placements and constructions follow one path: check, pay,
// register on the map, start work. Pending effects stay in mCommitables until ApplyCommitable or
// DiscardCommitable frees them. Save and Load walk one shared list of parts, so the records keep
// one order.
void CLevel::Reset()
{
    mMaterials.Reset();
    mWorkers.Reset();
    mMap.Reset();
    mFlow.SetShowFlow();
    mEvents.Reset();
    mAppeal = 0;
    // The budget's wages and income need the workers and the map.
    mBudget.Reset();
    mRain.Reset();
    mSkunk.Reset();
    mPlague.Reset();
    mBurglar.Reset();
    mObjectives.Reset(this);
    mCommitables.Reset();
    mViewLeft = 0;
    mViewTop = 0;
    mViewRight = kViewWidth;
    mViewBottom = kViewHeight;
    // mOver starts out true, so Update does nothing until this line or a loaded record clears it.
    mOver = false;
}

void CLevel::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    // mOver keeps a finished level from raising its bit again. The month test is met as soon as
    // the count is reached: with 12 as the last month, the parts stop at 12 elapsed.
    if (AreObjectivesDone() || mBudget.mLastMonth <= mBudget.mElapsedMonths || mOver)
        return;
    mMap.Update(changes, clock);
    mWorkers.Update(changes, clock);
    mBudget.Update(changes, clock);
    mRain.Update(changes, clock);
    mSkunk.Update(changes, clock);
    mPlague.Update(changes, clock);
    mBurglar.Update(changes, clock);
    mEvents.Update(changes, clock);
    mObjectives.Update(changes, clock);
    // A level whose last objective is done in the frame its last month ends
    // is won.
    if (AreObjectivesDone()) {
        changes.mFlags |= CGameEngineChanges::kLevelWon;
        SendWorkersHome();
    } else if (mBudget.mLastMonth <= mBudget.mElapsedMonths)
        changes.mFlags |= CGameEngineChanges::kLevelLost;
    // Taken from the bits, not from the branches above, so a won or lost bit already in changes
    // ends the level too.
    mOver = (changes.mFlags & (CGameEngineChanges::kLevelWon | CGameEngineChanges::kLevelLost)) != 0;
}

void CLevel::SendWorkersHome()
{
    std::vector<CLevelMapStructure*> structures;
    mMap.GetStructures(&structures, true);
    for (CLevelMapStructure* structure : structures) {
        for (uint32_t type : CWorkerManager::kTypeCodes)
            mWorkers.ReleaseWorkers(type, structure, CWorkerManager::kWorkersPerType);
    }
}

bool CLevel::IsOver() const
{
    return mBudget.mElapsedMonths == mBudget.mLastMonth || AreObjectivesDone() || mOver;
}

void CLevel::SetViewOrigin(int32_t x, int32_t y)
{
    // Without level data the map counts as 0 by 0, and the view ends up from (0, 0) to (800, 600).
    const core::CLevel* data = CGameEngine::GetLevelData();
    const int32_t mapWidth = data ? data->mMapWidth : 0;
    const int32_t mapHeight = data ? data->mMapHeight : 0;
    mViewLeft = x;
    mViewRight = x + kViewWidth;
    mViewTop = y;
    mViewBottom = y + kViewHeight;
    // The far edge is corrected first and the near edge second, so the near one wins on a small
    // map. With a map 1000 wide, x = 300 gives 200 to 1000; with a map 600 wide, x = 0 gives -200
    // to 600 here and 0 to 800 below.
    if (mapWidth < x + kViewWidth) {
        mViewLeft = mapWidth - kViewWidth;
        mViewRight = mapWidth;
    }
    if (mViewLeft < 0) {
        mViewRight -= mViewLeft;
        mViewLeft = 0;
    }
    if (mapHeight < y + kViewHeight) {
        mViewTop = mapHeight - (mViewBottom - mViewTop);
        mViewBottom = mapHeight;
    }
    if (mViewTop < 0) {
        mViewBottom -= mViewTop;
        mViewTop = 0;
    }
}

namespace {

// A slot that was never bound to a definition has nothing to place.
bool IsPlaceable(CLevelMap& map, CLevelMapStructure* structure)
{
    // The null test must come first. Callers read GetDefinition()->mInitialCost without a test of
    // their own once this has answered true.
    return structure && structure->GetDefinition() && map.FindStructure(structure);
}

// The parts with a record each, after the level's own and in the
// checkpoint's order; the objectives and the pending effects follow them.
std::array<CGameEngineComponent*, 10> RecordedParts(CLevel& level)
{
    return {&level.mBudget, &level.mMaterials, &level.mWorkers, &level.mMap, &level.mFlow,
            &level.mEvents, &level.mRain, &level.mSkunk, &level.mPlague, &level.mBurglar};
}

} // namespace

// Only a chateau structure has its position tested; for other types the money decides. The blocked
// test comes before the money, the reverse of CheckPlacementAt: a blocked chateau structure that
// is also too dear answers kBlocked here and kNotEnoughMoney there.
int CLevel::CheckPlacement(CLevelMapStructure* structure)
{
    if (!IsPlaceable(mMap, structure))
        return kNotOnMap;
    if (structure->IsStructureType(CLevelMapStructure::kChateauType)) {
        const TPoint position = structure->GetPosition();
        if (mMap.IsFootprintBlocked(*structure, position))
            return kBlocked;
        if (position.x < 0 && position.y < 0)
            return kNotAvailable;
    }
    return mBudget.CanAfford(structure->GetDefinition()->mInitialCost) ? kDone : kNotEnoughMoney;
}

int CLevel::CheckPlacementAt(CLevelMapStructure* structure, const TPoint& position)
{
    if (!IsPlaceable(mMap, structure))
        return kNotOnMap;
    if (!mBudget.CanAfford(structure->GetDefinition()->mInitialCost))
        return kNotEnoughMoney;
    return mMap.IsFootprintBlocked(*structure, position) ? kBlocked : kDone;
}

int CLevel::TryPlaceStructure(CLevelMapStructure* structure, const TPoint& position)
{
    const int code = CheckPlacementAt(structure, position);
    if (code != kDone)
        return code;
    // A structure already at work cannot start again; the money stays.
    if (structure->IsActive() || structure->IsComplete())
        return kNotAvailable;
    const core::CStructure* definition = structure->GetDefinition();
    // CheckPlacementAt has already tested the money, so the answer of Pay is not looked at.
    mBudget.Pay(definition->mInitialCost);
    structure->SetupFromDefinition(definition);
    structure->SetPosition(position);
    structure->RecomputeFootprint();
    mMap.AddStructure(structure);
    return structure->StartWork();
}

int CLevel::CheckEntityPosition(CMapEntity* entity)
{
    // A null entity counts as not blocked and answers kDone.
    return entity && mMap.IsPositionBlocked(*entity, entity->GetPosition()) ? kBlocked : kDone;
}

int CLevel::BuildSupport(CLevelMapSupport* support)
{
    if (!support || !support->GetDefinition() || !mMap.FindSupport(support))
        return kNotOnMap;
    // CLevelledSite::StartWork refuses an active or complete site too, but by then the money would
    // be paid, so the test is made before Pay.
    if (support->IsActive() || support->IsComplete())
        return kNotAvailable;
    const int32_t cost = support->GetDefinition()->mInitialCost;
    if (!mBudget.Pay(cost))
        return kNotEnoughMoney;
    mMap.AddSupport(support);
    return support->StartWork();
}

int CLevel::BuildProcessing(CLevelMapProcessing* processing)
{
    // Unlike in BuildSupport, a building that is not on the map also answers kNotAvailable.
    if (!processing || !processing->GetDefinition() || !mMap.FindProcessing(processing) || processing->IsActive() ||
        processing->IsComplete())
        return kNotAvailable;
    const int32_t cost = processing->GetDefinition()->mInitialCost;
    if (!mBudget.Pay(cost))
        return kNotEnoughMoney;
    mMap.AddProcessing(processing);
    return processing->StartWork();
}

int CLevel::UpgradeSupport(CLevelMapSupport* support)
{
    // Refusals come before the payment: the money moves only when the
    // next level starts.
    if (!support)
        return kNotAvailable;
    if (support->IsActive())
        return kUpgradeRunning;
    // A negative cost means there is no next level to buy; a cost of 0 passes.
    if (support->GetNextLevelCost() < 0)
        return kNotAvailable;
    if (!mBudget.Pay(support->GetNextLevelCost()))
        return kNotEnoughMoney;
    return support->StartNextLevel();
}

int CLevel::DemolishStructure(CLevelMapStructure* structure)
{
    return structure ? structure->StartDemolition() : kNotAvailable;
}

void CLevel::OnStructureDemolished(CLevelMapStructure*)
{
    mObjectives.CountDemolition();
}

// Release clears the slot to type kMoney and value 0, so the effect is applied first and its
// result kept aside. A type with no case here changes nothing, but its slot is freed all the same.
int32_t CLevel::ApplyCommitable(CLevelCommitable* commitable)
{
    if (!commitable)
        return 0;
    int32_t result = 0;
    switch (commitable->mType) {
    case CLevelCommitable::kMoney:
    case CLevelCommitable::kEventMoney:
        result = mBudget.AddMoney(commitable->mValue);
        break;
    case CLevelCommitable::kMaterialTaken:
        // The most negative value has no opposite; nothing can hold that much.
        result = mMaterials.AddMaterial(commitable->mMaterial,
                                        commitable->mValue == INT32_MIN ? INT32_MAX : -commitable->mValue);
        break;
    case CLevelCommitable::kMaterialGiven:
        result = mMaterials.AddMaterial(commitable->mMaterial, commitable->mValue);
        break;
    default:
        break;
    }
    mCommitables.Release(commitable);
    return result;
}

bool CLevel::DiscardCommitable(CLevelCommitable* commitable)
{
    return mCommitables.Release(commitable);
}

bool CLevel::SaveLevelRecord(CSerializableBuffer& buffer)
{
    // The order of these fields is the record's layout; LoadLevelRecord has to read them in the
    // same order.
    buffer.WriteFields(mLevelNumber, mViewLeft, mViewTop, mViewRight, mViewBottom, mAppeal, mOver);
    return CommitRecord(buffer, "level");
}

bool CLevel::LoadLevelRecord(CSerializableBuffer& buffer)
{
    return FetchRecord(buffer, "level") &&
           buffer.ReadFields(mLevelNumber, mViewLeft, mViewTop, mViewRight, mViewBottom, mAppeal, mOver);
}

bool CLevel::Save(CSerializableBuffer& buffer)
{
    // Each Save below stands to the left of the && so that it runs even after an earlier part has
    // failed; with the operands swapped, one failure would skip the later records.
    bool saved = SaveLevelRecord(buffer);
    for (CGameEngineComponent* part : RecordedParts(*this))
        saved = part->Save(buffer) && saved;
    // The record of the pending effects begins with the objectives' word.
    saved = mObjectives.Save(buffer) && saved;
    saved = mCommitables.Save(buffer) && saved;
    return saved;
}

bool CLevel::Load(CSerializableBuffer& buffer)
{
    // As in Save, a failed part does not stop the others, so after a false answer the level can
    // hold a mix of loaded and earlier values.
    bool loaded = LoadLevelRecord(buffer);
    for (CGameEngineComponent* part : RecordedParts(*this))
        loaded = part->Load(buffer) && loaded;
    // The objectives take the first word of the pending effects' record;
    // they are rebuilt from the map loaded above.
    loaded = FetchRecord(buffer, "commitable") && mObjectives.Load(buffer) && mCommitables.Load(buffer) && loaded;
    return loaded;
}

} // namespace engine
