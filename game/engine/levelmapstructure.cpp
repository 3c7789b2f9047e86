// A building of the estate on the level map.
#include "game/engine/levelmapstructure.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/levelcommitables.h"
#include "game/engine/levelmap.h"
#include "game/engine/materialmanager.h"
#include "game/engine/serializablebuffer.h"

#include <cmath>

namespace engine {

namespace {

// The materials a demolition gives back, in the order their refunds are
// listed.
constexpr uint32_t kRefundOrder[] = {core::MakeId("MT01"), core::MakeId("MT03"), core::MakeId("MT02"),
                                     core::MakeId("MT04"), core::MakeId("MT05")};
// Also sets the length of the sums array in RefundMaterials, where slot m belongs to
// kRefundOrder[m], so a material added to the list is refunded with no other change.
constexpr int kRefundCount = sizeof(kRefundOrder) / sizeof(kRefundOrder[0]);

} // namespace

bool CLevelMapStructure::IsInGroup(int32_t group) const
{
    return mDefinition && mDefinition->mGroup == group;
}

int32_t CLevelMapStructure::GetPoints() const
{
    return mDefinition ? mDefinition->mPoints : 0;
}

int32_t CLevelMapStructure::GetPhaseCount() const
{
    return mPhases ? mPhases->GetCount() : 0;
}

// Scans the resource entries phase by phase and stops at the first one that names a worker. A
// structure without phases answers false.
bool CLevelMapStructure::BuildsItself() const
{
    for (int32_t index = 0; index < GetPhaseCount(); ++index) {
        for (const core::CCost& entry : GetPhase(index)->mResources) {
            if (entry.mWorker)
                return false;
        }
    }
    return GetPhaseCount() > 0;
}

// Holds the bounds check the other methods lean on: no phases, or an index outside 0 to count - 1,
// gives null. They may therefore ask for the last phase of an empty list (index -1) or for the one
// after the last, as long as they test the result.
const core::CStructureStep* CLevelMapStructure::GetPhase(int32_t index) const
{
    if (!mPhases || index < 0 || index >= mPhases->GetCount())
        return nullptr;
    return &(*mPhases)[index];
}

const char* CLevelMapStructure::GetFinishedAnimation() const
{
    const core::CStructureStep* last = GetPhase(GetPhaseCount() - 1);
    return last ? last->mAnimation.mFileName : "";
}

// Counted from mPhaseIndex, so before work starts (-1) this is phase 0, and during the last phase
// or once complete it is the empty string.
const char* CLevelMapStructure::GetNextPhaseDescription() const
{
    const core::CStructureStep* next = GetPhase(mPhaseIndex + 1);
    return next ? next->mDescription.mDescription : "";
}

const core::CCostContainer* CLevelMapStructure::GetNextPhaseResources() const
{
    const core::CStructureStep* next = GetPhase(mPhaseIndex + 1);
    return next && !mDemolishing ? &next->mResources : nullptr;
}

// Resets every work field, so a reused object carries nothing over from its previous structure.
// The level id is left as it was. The references are cleared before the footprint is recomputed.
void CLevelMapStructure::SetupFromDefinition(const core::CStructure* definition)
{
    mDefinition = definition;
    mPhases = definition ? &definition->mSteps : nullptr;
    mPosition = TPoint{kOffMap, kOffMap};
    mConstructionProgress = 0.0f;
    mPhaseDuration = -1.0f;
    mElapsed = -1.0f;
    mPhaseStartTime = -1.0f;
    mStallDelay = -1.0f;
    mDemolitionProgress = 0.0f;
    mAuxProgress = 0.0f;
    mEfficiency = 0.0f;
    mHoldCount = 0;
    mAppeal = -1;
    mPhaseIndex = -1;
    mComplete = false;
    mActive = false;
    mDemolishing = false;
    mDamaged = false;
    mPlayerBuilt = true;
    SetPhaseReferences(nullptr);
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapStructure::SetupFromLevelRecord(const core::CLevelMapStructure& record)
{
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    mPhases = mDefinition ? &mDefinition->mSteps : nullptr;
    // The chateau keeps its recorded position even when it is not constructed; any other unbuilt
    // structure waits at kOffMap until it is placed.
    const bool onMap = record.mConstructed || (mDefinition && mDefinition->mType == kChateauType);
    mPosition = onMap ? TPoint{record.mPositionX, record.mPositionY} : TPoint{kOffMap, kOffMap};
    mHoldCount = 0;
    mActive = false;
    mDemolishing = false;
    if (record.mConstructed) {
        const core::CStructureStep* last = GetPhase(GetPhaseCount() - 1);
        mComplete = true;
        mConstructionProgress = 1.0f;
        // One past the last phase, the same index Update leaves on completion, so the next-phase
        // getters find nothing.
        mPhaseIndex = GetPhaseCount();
        mPhaseDuration = last ? last->mDuration : 0.0f;
        mElapsed = mPhaseDuration;
        SetPhaseReferences(last);
        mPhaseStartTime = 0.0f;
        // Not -1, so Update never looks the appeal up for a prebuilt structure: its demolition
        // passes 0 to RemoveAppeal.
        mAppeal = 0;
        mPlayerBuilt = false;
    } else {
        mComplete = false;
        mConstructionProgress = 0.0f;
        mPlayerBuilt = true;
        mPhaseDuration = -1.0f;
        mElapsed = -1.0f;
        mPhaseIndex = -1;
        mPhaseStartTime = -1.0f;
        SetPhaseReferences(nullptr);
        mAppeal = -1;
    }
    mStallDelay = -1.0f;
    mDemolitionProgress = 0.0f;
    mAuxProgress = 0.0f;
    mEfficiency = 0.0f;
    mDamaged = false;
    ClearLists();
    RecomputeFootprint();
}

// Sets the index even when no such phase exists; the duration is then 0 and the references are
// null. Update relies on this after the last phase, when it passes the phase count. Elapsed time
// and progress are the caller's to reset.
void CLevelMapStructure::StartPhase(int32_t index)
{
    const core::CStructureStep* phase = GetPhase(index);
    mPhaseIndex = index;
    mPhaseDuration = phase ? phase->mDuration : 0.0f;
    SetPhaseReferences(phase);
}

// Leaves mPhaseIndex alone, so the caller must set it. The animation is borrowed from the last
// construction phase because the demolition step supplies just a duration and resources here.
void CLevelMapStructure::SetDemolitionPhase()
{
    const core::CStructureStep* last = GetPhase(GetPhaseCount() - 1);
    mPhaseDuration = mDefinition ? mDefinition->mDemolish.mDuration : 0.0f;
    mPhaseAnimation = last ? last->mAnimation.mFileName : "";
    mPhaseSound = kDemolitionSound;
    mPhaseDescription = kDemolitionLabel;
    mPhaseResources = mDefinition ? &mDefinition->mDemolish.mResources : nullptr;
}

int CLevelMapStructure::StartWork()
{
    if (mActive || mComplete)
        return 6;
    mDamaged = false;
    mEfficiency = 0.0f;
    mConstructionProgress = 0.0f;
    mActive = true;
    mAppeal = -1;
    StartPhase(0);
    mElapsed = -1.0f;
    mPhaseStartTime = -1.0f;
    mStallDelay = -1.0f;
    RebuildLists();
    return 0;
}

// Takes one of three paths. A complete structure gets the demolition phase; an unfinished one
// whose current phase lists other than one resource stays active and is worked down on that
// phase's own duration and elapsed time; an unfinished one with exactly one is reported demolished
// at once, with no refund.
int CLevelMapStructure::StartDemolition()
{
    // Read before SetDemolitionPhase, which replaces mPhaseResources.
    const int resourceCount = mPhaseResources ? mPhaseResources->GetCount() : 0;
    CLevel* level = CGameEngine::GetLevel();
    if (mComplete || resourceCount != 1) {
        mEfficiency = 0.0f;
        mActive = true;
        if (mComplete) {
            mDamaged = false;
            // Update sets the construction progress to 0 even after the last phase. It has to be 1
            // here so that RefundMaterials counts the last phase, and so that Load recognises a
            // demolition of a finished structure.
            mConstructionProgress = 1.0f;
            mPhaseIndex = GetPhaseCount() - 1;
            mElapsed = -1.0f;
            mPhaseStartTime = -1.0f;
            mStallDelay = -1.0f;
            mDemolitionProgress = 0.0f;
            SetDemolitionPhase();
        }
    } else {
        mActive = false;
        if (level) {
            level->RemoveAppeal(mAppeal);
            level->OnStructureDemolished(this);
        }
    }
    // Cleared only now, because the branches above still need to know whether the structure was
    // complete.
    mComplete = false;
    mDemolishing = true;
    ReleaseAllWorkers();
    RebuildLists();
    return 0;
}

// Each call goes through the same stages: look up the appeal, draw a delay if a phase has just
// begun, stop if work is not possible, add the elapsed time, and close the phase when its time is
// up. Closing a phase either ends the demolition, completes the structure or starts the next
// phase.
void CLevelMapStructure::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    CLevel* level = CGameEngine::GetLevel();
    // Looked up once and then kept, so the amount added on completion is the amount taken away by
    // a later demolition.
    if (mAppeal == -1 && mActive) {
        if (mDefinition && mDefinition->mType == kChateauType)
            mAppeal = mDefinition->mAppeal;
        else
            mAppeal = level ? level->mMap.GetStructureAppeal(this) : 0;
    }

    // True at the start of a phase after the first, and again after the efficiency has dropped to
    // 0, which means such a phase loses its elapsed time when its workers stop contributing.
    if (mEfficiency == 0.0f && mPhaseStartTime < 0.0f && mPhaseIndex > 0) {
        mElapsed = 0.0f;
        mPhaseStartTime = clock.GetGameTime();
        const core::CLevel* data = CGameEngine::GetLevelData();
        const int32_t minDelay = data ? data->mDamage.mMinDelay : 0;
        const int32_t maxDelay = data ? data->mDamage.mMaxDelay : 0;
        const double r = GetGameEngine().GetRandom().RandomReal53();
        // Draws a whole number from minDelay to maxDelay, both included. With 5 and 8, r = 0.5
        // gives 5 + trunc(0.5 * 4) = 7; r stays below 1, so 8 is the most.
        mStallDelay = static_cast<float>(minDelay + std::trunc(r * (maxDelay - minDelay + 1)));
    }

    if (!CanWork(changes))
        return;

    int entries = 0;
    const float sum = SumWorkerContributions(kBuildingColumn, entries);
    // Uses the efficiency found by the previous call, since the new one is stored further down.
    // The first working update of a phase thus adds no time.
    mElapsed += clock.GetFrameDelta() * mEfficiency;
    // A phase that needs no workers goes at the speed of one worker.
    const float efficiency = entries > 0 ? sum / static_cast<float>(entries) : 1.0f;
    // Has to compare before mEfficiency is overwritten: only the change to 0 marks the phase for a
    // restart, not each idle update after it.
    if (mEfficiency != efficiency && efficiency == 0.0f)
        mPhaseStartTime = -1.0f;
    if (mElapsed > mPhaseDuration)
        mElapsed = mPhaseDuration;
    mEfficiency = efficiency;
    const float progress = mElapsed / mPhaseDuration;
    if (mDemolishing)
        mDemolitionProgress = progress;
    else
        mConstructionProgress = progress;
    // With instant completion on, a phase ends at its first update that gets this far, whatever
    // its progress.
    if (!GetGameEngine().IsInstantCompletion() && !(progress >= 1.0f))
        return;

    // Must come before RefundMaterials, which takes 1 off the index again.
    ++mPhaseIndex;
    if (mDemolishing) {
        mComplete = false;
        mActive = false;
        RefundMaterials(changes);
        if (level) {
            level->RemoveAppeal(mAppeal);
            level->OnStructureDemolished(this);
        }
        ReleaseAllWorkers();
        RebuildLists();
        return;
    }
    if (mPhaseIndex >= GetPhaseCount()) {
        mComplete = true;
        mActive = false;
        changes.mFlags |= CGameEngineChanges::kStructureCompleted;
        changes.mCompletedStructures.push_back(this);
        if (level)
            level->AddAppeal(mAppeal);
    }
    mConstructionProgress = 0.0f;
    mPhaseStartTime = -1.0f;
    mElapsed = -1.0f;
    mDamaged = false;
    // After the last phase the index equals the phase count, so this clears the references and
    // sets the duration to 0.
    StartPhase(mPhaseIndex);
    mEfficiency = 0.0f;
    ReleaseAllWorkers();
    RebuildLists();
}

void CLevelMapStructure::RefundMaterials(CGameEngineChanges& changes)
{
    CMaterialManager* materials = CGameEngine::GetMaterialManager();
    const core::CCore* core = CGameEngine::GetCore();
    CLevel* level = CGameEngine::GetLevel();
    if (!materials || !materials->IsEnabled() || !core || !level)
        return;
    // Counts the phases to refund, including the current one if it had any progress. A finished
    // structure of 3 phases starts its demolition at index 2 and arrives here with 3, giving 3 - 1
    // + 1 = 3. One stopped in phase 1 at 40% arrives with 2 and gives 2; at 0% it gives 1.
    const int32_t phasesDone = mPhaseIndex - 1 + (mConstructionProgress != 0.0f ? 1 : 0);
    int32_t sums[kRefundCount] = {};
    for (int32_t i = 0; i < phasesDone; ++i) {
        const core::CStructureStep* phase = GetPhase(i);
        if (!phase)
            break;
        for (const core::CCost& entry : phase->mResources) {
            if (!entry.mMaterial)
                continue;
            for (int m = 0; m < kRefundCount; ++m) {
                // The fraction is dropped for each entry, not for the total: with a share of 0.5,
                // two entries of 3 return 1 + 1 = 2, not 3. Materials outside kRefundOrder return
                // nothing.
                if (entry.mMaterial->mType == kRefundOrder[m])
                    sums[m] += static_cast<int32_t>(core->mDemolishMaterialShare * static_cast<float>(entry.mAmount));
            }
        }
    }
    for (int m = 0; m < kRefundCount; ++m) {
        if (sums[m] == 0)
            continue;
        CLevelCommitable* refund = level->mCommitables.Acquire();
        // With every pending slot taken the refund cannot be shown; it goes
        // to the stock unseen rather than being lost.
        if (!refund) {
            materials->AddMaterial(kRefundOrder[m], sums[m]);
            continue;
        }
        refund->Init(CLevelCommitable::kMaterialGiven, sums[m], kRefundOrder[m], nullptr, this);
        changes.mNewCommitables.push_back(refund);
        changes.mFlags |= CGameEngineChanges::kDemolitionRefund;
    }
}

// Load reads the fields in exactly this order. The phase duration and references are not written,
// as Load derives them from the definition and the phase index.
bool CLevelMapStructure::Save(CSerializableBuffer& buffer)
{
    SaveRecordStart(buffer, mLevelId);
    buffer.WriteBool(mComplete);
    buffer.WriteBool(mActive);
    buffer.WriteBool(mDemolishing);
    buffer.WriteBool(mPlayerBuilt);
    buffer.WriteFloat(mEfficiency);
    buffer.WriteInt(mPosition.x);
    buffer.WriteInt(mPosition.y);
    buffer.WriteInt(mHoldCount);
    buffer.WriteBool(mDamaged);
    buffer.WriteInt(mPhaseIndex);
    buffer.WriteFloat(mConstructionProgress);
    buffer.WriteFloat(mElapsed);
    buffer.WriteFloat(mPhaseStartTime);
    buffer.WriteFloat(mStallDelay);
    buffer.WriteFloat(mDemolitionProgress);
    buffer.WriteInt(mAppeal);
    SaveWorkers(buffer, mWorkers);
    return true;
}

// Reads everything into locals first, so a short record, an unknown id or a bad phase index
// returns false before any of the fields below is assigned.
bool CLevelMapStructure::Load(CSerializableBuffer& buffer)
{
    const core::CStructure* definition = nullptr;
    uint32_t levelId = 0;
    int32_t holdCount, phaseIndex, appeal;
    bool complete, active, demolishing, playerBuilt, damaged;
    float efficiency, progress, elapsed, startTime, stallDelay, demolition;
    TPoint position;
    TWorkerList workers;
    if (!ReadRecordStart(buffer, definition, levelId) || !buffer.ReadBool(complete) || !buffer.ReadBool(active) ||
        !buffer.ReadBool(demolishing) || !buffer.ReadBool(playerBuilt) || !buffer.ReadFloat(efficiency) ||
        !buffer.ReadInt(position.x) || !buffer.ReadInt(position.y) || !buffer.ReadInt(holdCount) ||
        !buffer.ReadBool(damaged) || !buffer.ReadInt(phaseIndex) || !buffer.ReadFloat(progress) ||
        !buffer.ReadFloat(elapsed) || !buffer.ReadFloat(startTime) || !buffer.ReadFloat(stallDelay) ||
        !buffer.ReadFloat(demolition) || !buffer.ReadInt(appeal) || !ReadWorkers(buffer, workers))
        return false;
    // From -1 before the first phase to the phase count once built; any
    // other phase is none of the definition's.
    if (phaseIndex < -1 || phaseIndex > definition->mSteps.GetCount())
        return false;
    mDefinition = definition;
    mPhases = &definition->mSteps;
    mLevelId = levelId;
    mComplete = complete;
    mActive = active;
    mDemolishing = demolishing;
    mPlayerBuilt = playerBuilt;
    mEfficiency = efficiency;
    mPosition = position;
    mHoldCount = holdCount;
    mDamaged = damaged;
    mConstructionProgress = progress;
    mElapsed = elapsed;
    mPhaseStartTime = startTime;
    mStallDelay = stallDelay;
    mDemolitionProgress = demolition;
    mAppeal = appeal;
    mAuxProgress = 0.0f;
    // A complete structure is saved with the phase count as its index, which has no phase, so the
    // last phase supplies the duration and references. With 3 phases, 3 is read, StartPhase gets
    // 2, and the next line puts 3 back.
    StartPhase(complete ? phaseIndex - 1 : phaseIndex);
    mPhaseIndex = phaseIndex;
    // A finished structure being taken down works on its demolition phase,
    // which the record does not name: its construction progress stays 1.
    if (demolishing && progress == 1.0f && phaseIndex == GetPhaseCount() - 1)
        SetDemolitionPhase();
    AdoptWorkers(mWorkers, workers, this);
    RebuildLists();
    return true;
}

} // namespace engine
