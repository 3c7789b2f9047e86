#include "game/engine/levelmapprocessing.h"

#include "game/core/level.h"
#include "game/core/processing.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/materialmanager.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/workermanager.h"

#include <algorithm>

namespace engine {

bool CLevelMapProcessing::IsProcessingType(int32_t type) const
{
    return mDefinition && mDefinition->mType == type;
}

float CLevelMapProcessing::GetSizeX() const
{
    return mDefinition ? static_cast<float>(mDefinition->mSizeX) : 0.0f;
}

float CLevelMapProcessing::GetSizeY() const
{
    return mDefinition ? static_cast<float>(mDefinition->mSizeY) : 0.0f;
}

int32_t CLevelMapProcessing::GetRegX() const
{
    return mDefinition ? mDefinition->mRegistrationX : 0;
}

int32_t CLevelMapProcessing::GetRegY() const
{
    return mDefinition ? mDefinition->mRegistrationY : 0;
}

TRect CLevelMapProcessing::GetImageRect() const
{
    return mDefinition ? mDefinition->mImageRect : TRect{0, 0, 0, 0};
}

const char* CLevelMapProcessing::GetDescriptionLabel() const
{
    return mDefinition ? mDefinition->mDescription.mDescription : "";
}

int32_t CLevelMapProcessing::GetPhaseCount() const
{
    return mLevels ? mLevels->GetCount() : 0;
}

const core::CProcessingStep* CLevelMapProcessing::GetLevel(int32_t index) const
{
    if (!mLevels || index < 0 || index >= mLevels->GetCount())
        return nullptr;
    return &(*mLevels)[index];
}

const char* CLevelMapProcessing::GetFinishedAnimation() const
{
    const core::CProcessingStep* last = GetLevel(GetPhaseCount() - 1);
    return last ? last->mAnimation.mFileName : "";
}

void CLevelMapProcessing::BindMaterials()
{
    CMaterialManager* materials = CGameEngine::GetMaterialManager();
    mSourceMaterial = materials && mDefinition ? materials->GetMaterial(mDefinition->mSourceMaterial) : nullptr;
    mProductMaterial = materials && mDefinition ? materials->GetMaterial(mDefinition->mProductMaterial) : nullptr;
}

void CLevelMapProcessing::SetupFromDefinition(const core::CProcessing* definition)
{
    mDefinition = definition;
    mLevels = definition ? &definition->mSteps : nullptr;
    BindMaterials();
    mDuration = -1.0f;
    mElapsed = -1.0f;
    mLevelIndex = -1;
    mComplete = false;
    mActive = false;
    mPlayerBuilt = true;
    mNextLevel = 0;
    // Processing levels cost no coins of their own.
    mNextLevelCost = 0;
    SetPhaseReferences(nullptr);
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapProcessing::SetupFromLevelRecord(const core::CLevelMapProcessing& record)
{
    // The level file gives a processing building no level: it stands at
    // its first.
    constexpr int32_t kRecordLevel = 1;
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    mLevels = mDefinition ? &mDefinition->mSteps : nullptr;
    BindMaterials();
    mActive = false;
    if (record.mConstructed && GetPhaseCount() > 0) {
        mComplete = true;
        mPlayerBuilt = false;
        mProgress = 1.0f;
        StartLevel(kRecordLevel - 1);
        mElapsed = mDuration;
        FinishLevel(kRecordLevel - 1);
    } else {
        mComplete = false;
        mPlayerBuilt = true;
        mProgress = 0.0f;
        mDuration = -1.0f;
        mElapsed = -1.0f;
        mLevelIndex = -1;
        mNextLevel = kRecordLevel;
        mNextLevelCost = 0;
        SetPhaseReferences(nullptr);
    }
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapProcessing::StartLevel(int32_t index)
{
    const core::CProcessingStep* level = GetLevel(index);
    mLevelIndex = index;
    mDuration = level ? level->mDuration : 0.0f;
    SetPhaseReferences(level);
}

void CLevelMapProcessing::FinishLevel(int32_t index)
{
    if (index + 1 < GetPhaseCount()) {
        mNextLevel = index + 1;
        mNextLevelCost = 0;
    } else {
        mNextLevel = GetPhaseCount();
        mNextLevelCost = -1;
    }
    CWorkerManager* workers = CGameEngine::GetWorkerManager();
    if (!mWorkers.empty() && workers)
        workers->DismissWorker(mWorkers.front());
}

int CLevelMapProcessing::StartWork()
{
    if (mActive || mComplete)
        return 6;
    mElapsed = 0.0f;
    mProgress = 0.0f;
    mActive = true;
    StartLevel(0);
    RebuildLists();
    return 0;
}

void CLevelMapProcessing::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (!CanWork(changes))
        return;
    int entries = 0;
    float speed = SumWorkerContributions(kProcessingColumn, entries);
    if (entries == 0)
        speed = 1.0f;
    mElapsed += clock.GetFrameDelta() * speed;
    mElapsed = std::min(mElapsed, mDuration);
    mProgress = std::min(mElapsed / mDuration, 1.0f);
    if (!GetGameEngine().IsInstantCompletion() && mElapsed < mDuration)
        return;
    mElapsed = mDuration;
    mComplete = true;
    mActive = false;
    FinishLevel(mLevelIndex);
    ReleaseAllWorkers();
    RebuildLists();
}

bool CLevelMapProcessing::Save(CSerializableBuffer& buffer)
{
    CMapEntity::Save(buffer);
    buffer.WriteInt(static_cast<int32_t>(mDefinition ? mDefinition->mId : 0));
    buffer.WriteInt(static_cast<int32_t>(mLevelId));
    buffer.WriteBool(mComplete);
    buffer.WriteBool(mActive);
    buffer.WriteBool(mPlayerBuilt);
    buffer.WriteByte(mReserved);
    buffer.WriteInt(mNextLevel);
    buffer.WriteInt(mNextLevelCost);
    buffer.WriteInt(mLevelIndex);
    buffer.WriteFloat(mProgress);
    buffer.WriteFloat(mDuration);
    buffer.WriteFloat(mElapsed);
    buffer.WriteInt(mReserved32);
    buffer.WriteInt(static_cast<int32_t>(mSourceMaterial ? mSourceMaterial->GetId() : 0));
    buffer.WriteInt(static_cast<int32_t>(mProductMaterial ? mProductMaterial->GetId() : 0));
    SaveWorkers(buffer, mWorkers);
    return true;
}

bool CLevelMapProcessing::Load(CSerializableBuffer& buffer)
{
    int32_t id, levelId, nextLevel, nextLevelCost, levelIndex, reserved32, sourceId, productId;
    bool complete, active, playerBuilt;
    uint8_t reserved;
    float progress, duration, elapsed;
    TWorkerList workers;
    if (!CMapEntity::Load(buffer) || !buffer.ReadInt(id) || !buffer.ReadInt(levelId) || !buffer.ReadBool(complete) ||
        !buffer.ReadBool(active) || !buffer.ReadBool(playerBuilt) || !buffer.ReadByte(reserved) ||
        !buffer.ReadInt(nextLevel) || !buffer.ReadInt(nextLevelCost) || !buffer.ReadInt(levelIndex) ||
        !buffer.ReadFloat(progress) || !buffer.ReadFloat(duration) || !buffer.ReadFloat(elapsed) ||
        !buffer.ReadInt(reserved32) || !buffer.ReadInt(sourceId) || !buffer.ReadInt(productId) ||
        !ReadWorkers(buffer, workers))
        return false;
    const core::CLevel* data = CGameEngine::GetLevelData();
    const core::CProcessing* definition = data ? data->FindProcessingById(static_cast<uint32_t>(id)) : nullptr;
    CMaterialManager* materials = CGameEngine::GetMaterialManager();
    CMaterial* source = sourceId && materials ? materials->GetMaterial(static_cast<uint32_t>(sourceId)) : nullptr;
    CMaterial* product = productId && materials ? materials->GetMaterial(static_cast<uint32_t>(productId)) : nullptr;
    if (!definition || (sourceId && !source) || (productId && !product))
        return false;
    mDefinition = definition;
    mLevels = &definition->mSteps;
    mLevelId = static_cast<uint32_t>(levelId);
    mComplete = complete;
    mActive = active;
    mPlayerBuilt = playerBuilt;
    mReserved = reserved;
    mNextLevel = nextLevel;
    mNextLevelCost = nextLevelCost;
    mProgress = progress;
    mElapsed = elapsed;
    mReserved32 = reserved32;
    mSourceMaterial = source;
    mProductMaterial = product;
    StartLevel(levelIndex);
    mDuration = duration;
    AdoptWorkers(mWorkers, workers, this);
    RebuildLists();
    return true;
}

} // namespace engine
