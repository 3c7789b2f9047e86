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

bool CLevelMapSupport::IsSupportType(int32_t type) const
{
    return mDefinition && mDefinition->mType == type;
}

float CLevelMapSupport::GetSizeX() const
{
    return mDefinition ? static_cast<float>(mDefinition->mSizeX) : 0.0f;
}

float CLevelMapSupport::GetSizeY() const
{
    return mDefinition ? static_cast<float>(mDefinition->mSizeY) : 0.0f;
}

int32_t CLevelMapSupport::GetRegX() const
{
    return mDefinition ? mDefinition->mRegistrationX : 0;
}

int32_t CLevelMapSupport::GetRegY() const
{
    return mDefinition ? mDefinition->mRegistrationY : 0;
}

TRect CLevelMapSupport::GetImageRect() const
{
    return mDefinition ? mDefinition->mImageRect : TRect{0, 0, 0, 0};
}

const char* CLevelMapSupport::GetDescriptionLabel() const
{
    return mDefinition ? mDefinition->mDescription.mDescription : "";
}

int32_t CLevelMapSupport::GetPhaseCount() const
{
    return mLevels ? mLevels->GetCount() : 0;
}

const core::CSupportStep* CLevelMapSupport::GetLevel(int32_t index) const
{
    if (!mLevels || index < 0 || index >= mLevels->GetCount())
        return nullptr;
    return &(*mLevels)[index];
}

int32_t CLevelMapSupport::GetLevelCoins(int32_t index) const
{
    const core::CSupportStep* level = GetLevel(index);
    return level ? level->mCoins : 0;
}

const char* CLevelMapSupport::GetFinishedAnimation() const
{
    const core::CSupportStep* last = GetLevel(GetPhaseCount() - 1);
    return last ? last->mAnimation.mFileName : "";
}

void CLevelMapSupport::SetupFromDefinition(const core::CSupport* definition)
{
    mDefinition = definition;
    mLevels = definition ? &definition->mSteps : nullptr;
    mWorkerTypeCode = WorkerTypeFor(definition ? definition->mType : 0);
    mPlayerBuilt = true;
    mDuration = -1.0f;
    mLevelIndex = -1;
    mElapsed = -1.0f;
    mComplete = false;
    mActive = false;
    mNextLevel = 0;
    mNextLevelCost = GetLevelCoins(0);
    SetPhaseReferences(nullptr);
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapSupport::SetupFromLevelRecord(const core::CLevelMapSupport& record)
{
    mLevelId = static_cast<uint32_t>(record.mNumber);
    mDefinition = record.mDefinition;
    mLevels = mDefinition ? &mDefinition->mSteps : nullptr;
    mWorkerTypeCode = WorkerTypeFor(mDefinition ? mDefinition->mType : 0);
    mActive = false;
    mPanelMark = false;
    const int32_t levelCount = GetPhaseCount();
    if (record.mConstructed && levelCount > 0) {
        // A level outside the definition's levels stands at the nearest one.
        const int32_t level = std::clamp(record.mUpgradeLevel, 1, levelCount);
        mComplete = true;
        mPlayerBuilt = false;
        mProgress = 1.0f;
        StartLevel(level - 1);
        mElapsed = mDuration;
        CWorkerManager* workers = CGameEngine::GetWorkerManager();
        if (mWorkerTypeCode != kNoWorkers && workers) {
            int32_t earlier = 0;
            for (int32_t i = 0; i < level - 1; ++i)
                earlier += GetLevel(i)->mWorkers;
            workers->HireWorkers(mWorkerTypeCode, earlier);
        }
        FinishLevel(level - 1);
    } else {
        mComplete = false;
        mPlayerBuilt = true;
        mProgress = 0.0f;
        mDuration = -1.0f;
        mElapsed = -1.0f;
        mLevelIndex = -1;
        mNextLevel = record.mUpgradeLevel - 1;
        mNextLevelCost = GetLevelCoins(0);
        SetPhaseReferences(nullptr);
    }
    ClearLists();
    RecomputeFootprint();
}

void CLevelMapSupport::StartLevel(int32_t index)
{
    const core::CSupportStep* level = GetLevel(index);
    mLevelIndex = index;
    mDuration = level ? level->mDuration : 0.0f;
    SetPhaseReferences(level);
}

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

int CLevelMapSupport::StartWork()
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

int CLevelMapSupport::StartNextLevel()
{
    if (mActive)
        return 7;
    if (mLevelIndex + 1 >= GetPhaseCount())
        return 6;
    mElapsed = 0.0f;
    mProgress = 0.0f;
    mComplete = false;
    mActive = true;
    StartLevel(mLevelIndex + 1);
    RebuildLists();
    return 0;
}

void CLevelMapSupport::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (!CanWork(changes))
        return;
    int entries = 0;
    float speed = SumWorkerContributions(kBuildingColumn, entries);
    if (entries == 0)
        speed = GetGameEngine().IsTutorialRunning() ? kTutorialSpeed : 1.0f;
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

bool CLevelMapSupport::Save(CSerializableBuffer& buffer)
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
    buffer.WriteInt(static_cast<int32_t>(mWorkerTypeCode));
    SaveWorkers(buffer, mWorkers);
    return true;
}

bool CLevelMapSupport::Load(CSerializableBuffer& buffer)
{
    int32_t id, levelId, nextLevel, nextLevelCost, levelIndex, workerType;
    bool complete, active, playerBuilt;
    uint8_t reserved;
    float progress, duration, elapsed;
    TWorkerList workers;
    if (!CMapEntity::Load(buffer) || !buffer.ReadInt(id) || !buffer.ReadInt(levelId) || !buffer.ReadBool(complete) ||
        !buffer.ReadBool(active) || !buffer.ReadBool(playerBuilt) || !buffer.ReadByte(reserved) ||
        !buffer.ReadInt(nextLevel) || !buffer.ReadInt(nextLevelCost) || !buffer.ReadInt(levelIndex) ||
        !buffer.ReadFloat(progress) || !buffer.ReadFloat(duration) || !buffer.ReadFloat(elapsed) ||
        !buffer.ReadInt(workerType) || !ReadWorkers(buffer, workers))
        return false;
    const core::CLevel* data = CGameEngine::GetLevelData();
    const core::CSupport* definition = data ? data->FindSupportById(static_cast<uint32_t>(id)) : nullptr;
    if (!definition)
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
    mWorkerTypeCode = static_cast<uint32_t>(workerType);
    StartLevel(levelIndex);
    mDuration = duration;
    AdoptWorkers(mWorkers, workers, this);
    RebuildLists();
    return true;
}

} // namespace engine
