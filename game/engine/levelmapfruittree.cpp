// A fruit tree on the level map.
#include "game/engine/levelmapfruittree.h"

#include "game/core/core.h"
#include "game/core/level.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

CLevelMapFruitTree::CLevelMapFruitTree()
{
    mWorkers.reserve(4);
    mMissingWorkers.reserve(4);
}

void CLevelMapFruitTree::SetupFromLevelRecord(const core::CLevelMapFruitTree& record)
{
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    // This points into the definition, which must therefore outlive the tree's use of it. Without
    // a definition there are no resources and nothing is ever listed as missing.
    mHarvestResources = mDefinition ? &mDefinition->mStep.mResources : nullptr;
    mRipe = true;
    mPosition = TPoint{record.mPositionX, record.mPositionY};
    mWorkers.clear();
    mMissingWorkers.clear();
    RebuildMissingWorkers();
    RecomputeFootprint();
}

int CLevelMapFruitTree::CountWorkersOfType(uint32_t typeCode, TWorkerList* out, bool clearFirst) const
{
    return CStructure::CountWorkers(mWorkers, typeCode, out, clearFirst);
}

void CLevelMapFruitTree::RebuildMissingWorkers()
{
    // An unripe tree keeps the list as it is, which after a harvest means empty.
    if (!mRipe)
        return;
    mMissingWorkers.clear();
    if (!mHarvestResources)
        return;
    for (const core::CCost& entry : *mHarvestResources) {
        // Only presence counts, not the amount in the entry: one worker of a type takes that type
        // off the list. The stored pointers refer to the definition's own entries.
        if (entry.mWorker && CountWorkersOfType(entry.mWorker->mType, nullptr, false) == 0)
            mMissingWorkers.push_back(&entry);
    }
}

bool CLevelMapFruitTree::AcceptWorker(CWorker* worker)
{
    if (!worker || !mRipe || !mHarvestResources ||
        !CStructure::NeedsWorkerType(*mHarvestResources, worker->GetTypeCode()))
        return false;
    mWorkers.push_back(worker);
    // An empty list has nothing left to strike off, so it is not rebuilt.
    if (!mMissingWorkers.empty())
        RebuildMissingWorkers();
    return true;
}

bool CLevelMapFruitTree::ReleaseWorker(CWorker* worker)
{
    CStructure::HandBackWorker(mWorkers, worker, this);
    RebuildMissingWorkers();
    return true;
}

void CLevelMapFruitTree::Update(CGameEngineChanges&, const CGameClock& clock)
{
    // This must run before the list is tested. When the tree turns ripe below, the list is still
    // empty from the last harvest; the next Update refills it here first, otherwise the tree would
    // be harvested again without workers.
    RebuildMissingWorkers();
    if (mRipe) {
        if (mMissingWorkers.empty()) {
            const core::CCore* core = CGameEngine::GetCore();
            mRipe = false;
            // Harvested at 120 with a recovery of 30, the tree is due at 150 and turns ripe in the
            // first Update after that, not at 150 itself. The workers are not released here; if
            // all types are still present then, the following Update harvests again.
            mRipeAgainAt = clock.GetGameTime() + (core ? core->mTreeTimeToRecover : 0.0f);
        }
    } else if (clock.GetGameTime() > mRipeAgainAt) {
        mRipe = true;
    }
}

bool CLevelMapFruitTree::Save(CSerializableBuffer& buffer)
{
    SaveRecordStart(buffer, mLevelId);
    buffer.WriteInt(mPosition.x);
    buffer.WriteInt(mPosition.y);
    buffer.WriteBool(mRipe);
    buffer.WriteFloat(mRipeAgainAt);
    CStructure::SaveWorkers(buffer, mWorkers);
    return true;
}

bool CLevelMapFruitTree::Load(CSerializableBuffer& buffer)
{
    const core::CFruitTree* definition = nullptr;
    uint32_t levelId;
    TPoint position;
    bool ripe;
    float ripeAgainAt;
    TWorkerList workers;
    // Values go into locals in the order Save wrote them, so a failed read leaves the members of
    // this class unchanged.
    if (!ReadRecordStart(buffer, definition, levelId) || !buffer.ReadInt(position.x) || !buffer.ReadInt(position.y) ||
        !buffer.ReadBool(ripe) || !buffer.ReadFloat(ripeAgainAt) || !CStructure::ReadWorkers(buffer, workers))
        return false;
    mDefinition = definition;
    mHarvestResources = &definition->mStep.mResources;
    mLevelId = levelId;
    mPosition = position;
    mRipe = ripe;
    mRipeAgainAt = ripeAgainAt;
    CStructure::AdoptWorkers(mWorkers, workers, this);
    // The count reads mWorkers and mRipe, so both must be set before this.
    RebuildMissingWorkers();
    return true;
}

} // namespace engine
