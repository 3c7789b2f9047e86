// An obstacle on the level map (trees, a hill, a forest) that workers clear
// away in one phase.
#include "game/engine/levelmapobstacle.h"

#include "game/core/level.h"
#include "game/core/obstacle.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

const char* CLevelMapObstacle::GetFinishedAnimation() const
{
    return mDefinition ? mDefinition->mStep.mAnimation.mFileName : "";
}

void CLevelMapObstacle::TakePhase()
{
    // The duration is not part of the saved record, so Load also relies on this to restore it.
    // Without a definition it is 0.
    mDuration = mDefinition ? mDefinition->mStep.mDuration : 0.0f;
    SetPhaseReferences(mDefinition ? &mDefinition->mStep : nullptr);
}

void CLevelMapObstacle::SetupFromLevelRecord(const core::CLevelMapObstacle& record)
{
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    mActive = true;
    mCleared = false;
    mPhaseIndex = 0;
    mProgress = 0.0f;
    mElapsed = 0.0f;
    // Needs mDefinition from above, since duration and phase references are taken from its step.
    TakePhase();
    mPosition = TPoint{record.mPositionX, record.mPositionY};
    ClearLists();
    RebuildLists();
    RecomputeFootprint();
}

void CLevelMapObstacle::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (!CanWork(changes))
        return;
    int entries = 0;
    const float sum = SumWorkerContributions(kObstacleColumn, entries);
    // A clearing that needs no workers goes at the speed of one worker.
    const float speed = entries > 0 ? sum / static_cast<float>(entries) : 1.0f;
    mElapsed += speed * clock.GetFrameDelta();
    mProgress = mElapsed / mDuration;
    // With instant completion the first Update that gets past CanWork finishes the clearing,
    // whatever the elapsed time.
    if (!GetGameEngine().IsInstantCompletion() && mElapsed < mDuration)
        return;
    // Complete and no longer active, the obstacle is passed over by the map's structure test, so
    // its ground becomes free.
    mCleared = true;
    mActive = false;
    mPhaseAnimation = "";
    mPhaseSound = "";
    ReleaseAllWorkers();
    // Runs last, after the flags have changed and the workers have been released, so that the
    // lists are built from the final state.
    RebuildLists();
}

bool CLevelMapObstacle::Save(CSerializableBuffer& buffer)
{
    SaveRecordStart(buffer, mLevelId);
    buffer.WriteBool(mCleared);
    buffer.WriteBool(mActive);
    buffer.WriteInt(mPosition.x);
    buffer.WriteInt(mPosition.y);
    // The two reserved values have no use in this class beyond being carried from load to save,
    // but they hold their place in the record: Load reads the fields in exactly this order.
    buffer.WriteInt(mReserved1);
    buffer.WriteInt(mReserved2);
    buffer.WriteInt(mPhaseIndex);
    buffer.WriteFloat(mProgress);
    buffer.WriteFloat(mElapsed);
    SaveWorkers(buffer, mWorkers);
    return true;
}

bool CLevelMapObstacle::Load(CSerializableBuffer& buffer)
{
    const core::CObstacle* definition = nullptr;
    uint32_t levelId = 0;
    int32_t reserved1, reserved2, phaseIndex;
    bool cleared, active;
    TPoint position;
    float progress, elapsed;
    TWorkerList workers;
    // Any failed read returns before the first member is assigned, so a broken record cannot leave
    // the obstacle half loaded.
    if (!ReadRecordStart(buffer, definition, levelId) || !buffer.ReadBool(cleared) || !buffer.ReadBool(active) ||
        !buffer.ReadInt(position.x) || !buffer.ReadInt(position.y) || !buffer.ReadInt(reserved1) ||
        !buffer.ReadInt(reserved2) || !buffer.ReadInt(phaseIndex) || !buffer.ReadFloat(progress) ||
        !buffer.ReadFloat(elapsed) || !ReadWorkers(buffer, workers))
        return false;
    mDefinition = definition;
    mLevelId = levelId;
    mCleared = cleared;
    mActive = active;
    mPosition = position;
    mReserved1 = reserved1;
    mReserved2 = reserved2;
    mPhaseIndex = phaseIndex;
    mProgress = progress;
    mElapsed = elapsed;
    // Must follow the definition and precede the cleared case, because it sets the phase
    // references from the step again, even for an obstacle that is already gone.
    TakePhase();
    // A cleared obstacle shows neither picture nor sound.
    if (cleared) {
        mPhaseAnimation = "";
        mPhaseSound = "";
    }
    AdoptWorkers(mWorkers, workers, this);
    RebuildLists();
    return true;
}

} // namespace engine
