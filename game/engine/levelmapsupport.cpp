// A support building.
#include "game/engine/levelmapsupport.h"

#include "game/core/level.h"
#include "game/core/support.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workermanager.h"

#include <algorithm>

namespace engine {

namespace {

// A level that needs no workers goes this much faster during a tutorial.
constexpr float kTutorialSpeed = 2.5f;

} // namespace

// Support types not listed here, and the 0 passed when there is no definition, hire nobody.
uint32_t CLevelMapSupport::WorkerTypeFor(int32_t supportType)
{
    switch (supportType) {
    case 1:
        return core::MakeId("BUIL");
    case 3:
        return core::MakeId("ARCH");
    case 4:
        return core::MakeId("SCUL");
    case 5:
        return core::MakeId("GARD");
    default:
        return kNoWorkers;
    }
}

int32_t CLevelMapSupport::GetLevelCoins(int32_t index) const
{
    const core::CSupportStep* level = GetLevel(index);
    return level ? level->mCoins : 0;
}

void CLevelMapSupport::SetupFromDefinition(const core::CSupport* definition)
{
    mDefinition = definition;
    mWorkerTypeCode = WorkerTypeFor(definition ? definition->mType : 0);
    StandUnbuilt(0, GetLevelCoins(0));
    ClearLists();
    RecomputeFootprint();
}

// Hires workers for a constructed record as it goes, so setting up the same record twice would
// hire them twice.
void CLevelMapSupport::SetupFromLevelRecord(const core::CLevelMapSupport& record)
{
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    mWorkerTypeCode = WorkerTypeFor(mDefinition ? mDefinition->mType : 0);
    mPanelMark = false;
    const int32_t levelCount = GetPhaseCount();
    // The level count must be at least 1 here, because std::clamp needs its lower bound not to
    // exceed its upper one. With 3 levels, a recorded 5 becomes 3 and a recorded 0 becomes 1.
    if (record.mConstructed && levelCount > 0) {
        // A level outside the definition's levels stands at the nearest one.
        const int32_t level = std::clamp(record.mUpgradeLevel, 1, levelCount);
        CWorkerManager* workers = CGameEngine::GetWorkerManager();
        if (mWorkerTypeCode != kNoWorkers && workers) {
            // Covers the levels below the recorded one; FinishLevel hires for the level itself.
            // With 2, 3 and 4 workers per level and level 3 recorded, earlier is 2 + 3 = 5.
            int32_t earlier = 0;
            for (int32_t i = 0; i < level - 1; ++i)
                earlier += GetLevel(i)->mWorkers;
            workers->HireWorkers(mWorkerTypeCode, earlier);
        }
        StandBuilt(level - 1);
    } else {
        StandUnbuilt(record.mUpgradeLevel - 1, GetLevelCoins(0));
    }
    ClearLists();
    RecomputeFootprint();
}

// Records what comes next, then hires. With 3 levels, index 0 leaves level 1 and its coins as
// next; index 2 leaves 3 and a cost of -1, meaning there is nothing further to buy. Each call
// hires again, so it must run once per finished level.
void CLevelMapSupport::FinishLevel(int32_t index)
{
    if (index + 1 < GetPhaseCount()) {
        mNextLevel = index + 1;
        mNextLevelCost = GetLevelCoins(index + 1);
    } else {
        mNextLevel = GetPhaseCount();
        mNextLevelCost = -1;
    }
    const core::CSupportStep* level = GetLevel(index);
    CWorkerManager* workers = CGameEngine::GetWorkerManager();
    if (mWorkerTypeCode != kNoWorkers && level && workers)
        workers->HireWorkers(mWorkerTypeCode, level->mWorkers);
}

int CLevelMapSupport::StartNextLevel()
{
    // Tested first, so a support building its last level answers 7, not 6.
    if (mActive)
        return 7;
    if (mLevelIndex + 1 >= GetPhaseCount())
        return 6;
    mElapsed = 0.0f;
    mProgress = 0.0f;
    // An upgrade takes away the complete state until the new level is done.
    mComplete = false;
    mActive = true;
    StartLevel(mLevelIndex + 1);
    RebuildLists();
    return 0;
}

void CLevelMapSupport::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    Work(changes, clock, kBuildingColumn, GetGameEngine().IsTutorialRunning() ? kTutorialSpeed : 1.0f);
}

bool CLevelMapSupport::Save(CSerializableBuffer& buffer)
{
    SaveRecordHead(buffer);
    // The cast only changes the sign reading of the code; Load casts it back to the same 32 bits.
    buffer.WriteInt(static_cast<int32_t>(mWorkerTypeCode));
    SaveWorkers(buffer, mWorkers);
    return true;
}

bool CLevelMapSupport::Load(CSerializableBuffer& buffer)
{
    SRecordHead head;
    int32_t workerType;
    TWorkerList workers;
    if (!ReadRecordHead(buffer, head) || !buffer.ReadInt(workerType) || !ReadWorkers(buffer, workers))
        return false;
    // Assigned only after all reads have succeeded. The type comes from the record, not from
    // WorkerTypeFor.
    mWorkerTypeCode = static_cast<uint32_t>(workerType);
    TakeRecord(head, workers);
    return true;
}

} // namespace engine
