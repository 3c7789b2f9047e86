#pragma once
// A support building: builders' camp, planning room, sculptor's studio,
// gardener's room, warehouse, infirmary or security post. The panels show
// it, the map does not. Each of its levels is a timed work phase; finishing
// a level hires that level's new workers of the building's worker type.
#include "game/engine/structure.h"

namespace core {
class CLevelMapSupport;
class CSupport;
class CSupportStep;
class CSupportStepContainer;
} // namespace core

namespace engine {

class CGameClock;

class CLevelMapSupport : public CStructure {
public:
    // The worker type a support of the definition type hires; "NONE" for
    // one that hires nobody.
    static uint32_t WorkerTypeFor(int32_t supportType);
    static constexpr uint32_t kNoWorkers = core::MakeId("NONE");
    static constexpr int32_t kGroup = 3;

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kSupport; }
    bool IsInGroup(int32_t group) const override { return group == kGroup; }
    bool IsFruitTreeType(int32_t) const override { return false; }
    bool IsObstacleType(int32_t) const override { return false; }
    bool IsStructureType(int32_t) const override { return false; }
    bool IsProcessingType(int32_t) const override { return false; }
    bool IsSupportType(int32_t type) const override;
    TPoint GetPosition() const override { return TPoint{}; }
    float GetSizeX() const override;
    float GetSizeY() const override;
    int32_t GetRegX() const override;
    int32_t GetRegY() const override;
    TRect GetImageRect() const override;

    uint32_t GetLevelId() const override { return mLevelId; }
    const char* GetDescriptionLabel() const override;
    bool IsComplete() const override { return mComplete; }
    bool IsActive() const override { return mActive; }
    void ChangeObjectiveHold(bool) override {}
    bool IsHeldByObjective() const override { return false; }
    bool IsPlayerBuilt() const override { return mPlayerBuilt; }
    int32_t GetPoints() const override { return 0; }
    int32_t GetPhaseIndex() const override { return mLevelIndex; }
    float GetProgress() const override { return mProgress; }
    float GetPhaseDuration() const override { return mDuration; }
    float GetPhaseElapsed() const override { return mElapsed; }
    const char* GetPhaseAnimation() const override { return mPhaseAnimation; }
    const char* GetPhaseSound() const override { return mPhaseSound; }
    const char* GetPhaseDescription() const override { return mPhaseDescription; }
    const core::CCostContainer* GetPhaseResources() const override { return mPhaseResources; }
    int32_t GetPhaseCount() const override;
    bool IsDamaged() const override { return false; }
    float GetAuxProgress() const override { return 0.0f; }
    float GetDemolitionProgress() const override { return 0.0f; }
    const char* GetFinishedAnimation() const override;
    const char* GetNextPhaseDescription() const override { return ""; }
    const core::CCostContainer* GetNextPhaseResources() const override { return nullptr; }

    void SetupFromDefinition(const core::CSupport* definition);
    // From the level file: a constructed record stands at its level with
    // the workers of every level up to it hired.
    void SetupFromLevelRecord(const core::CLevelMapSupport& record);
    // 6 when active or complete; otherwise level 0 starts and 0.
    int StartWork();
    // 7 while a level is being built, 6 when there is no further level;
    // otherwise the next level starts and 0. The caller has paid for it.
    int StartNextLevel();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    int32_t GetNextLevel() const { return mNextLevel; }
    // -1 when every level is built.
    int32_t GetNextLevelCost() const { return mNextLevelCost; }
    uint32_t GetWorkerTypeCode() const { return mWorkerTypeCode; }
    const core::CSupport* GetDefinition() const { return mDefinition; }

    // Set by the building's worker panel once it shows the support
    // complete; not saved.
    bool mPanelMark = false;

private:
    const core::CSupportStep* GetLevel(int32_t index) const;
    int32_t GetLevelCoins(int32_t index) const;
    void StartLevel(int32_t index);
    void FinishLevel(int32_t index);

    const core::CSupport* mDefinition = nullptr;
    const core::CSupportStepContainer* mLevels = nullptr;
    uint32_t mLevelId = kPlayerCreatedId;
    bool mComplete = false;
    bool mActive = false;
    bool mPlayerBuilt = true;
    float mProgress = 0.0f;
    // The current or last finished level; -1 before the first.
    int32_t mLevelIndex = -1;
    float mDuration = -1.0f;
    float mElapsed = -1.0f;
    uint8_t mReserved = 0;
    // The level that can be built next; the level count when none.
    int32_t mNextLevel = 0;
    int32_t mNextLevelCost = 0;
    uint32_t mWorkerTypeCode = kNoWorkers;
};

} // namespace engine
