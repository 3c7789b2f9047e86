#pragma once
// A processing building, such as the wood processing shed, which turns a
// source material into a product. The panels show it, the map does not.
// Its levels are timed work phases like a support's; finishing one lets one
// of its workers go for good. The processing panel drives the conversion.
#include "game/engine/structure.h"

namespace core {
class CLevelMapProcessing;
class CProcessing;
class CProcessingStep;
class CProcessingStepContainer;
} // namespace core

namespace engine {

class CGameClock;
class CMaterial;

class CLevelMapProcessing : public CStructure {
public:
    static constexpr int32_t kGroup = 3;

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kProcessing; }
    bool IsInGroup(int32_t group) const override { return group == kGroup; }
    bool IsFruitTreeType(int32_t) const override { return false; }
    bool IsObstacleType(int32_t) const override { return false; }
    bool IsStructureType(int32_t) const override { return false; }
    bool IsProcessingType(int32_t type) const override;
    bool IsSupportType(int32_t) const override { return false; }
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

    void SetupFromDefinition(const core::CProcessing* definition);
    // From the level file: a constructed record stands with its first level
    // built.
    void SetupFromLevelRecord(const core::CLevelMapProcessing& record);
    // 6 when active or complete; otherwise level 0 starts and 0.
    int StartWork();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The level map presets every free slot as made by the player.
    void SetLevelId(uint32_t levelId) { mLevelId = levelId; }

    int32_t GetNextLevel() const { return mNextLevel; }
    // -1 when every level is built.
    int32_t GetNextLevelCost() const { return mNextLevelCost; }
    CMaterial* GetSourceMaterial() const { return mSourceMaterial; }
    CMaterial* GetProductMaterial() const { return mProductMaterial; }
    const core::CProcessing* GetDefinition() const { return mDefinition; }

private:
    const core::CProcessingStep* GetLevel(int32_t index) const;
    void StartLevel(int32_t index);
    void FinishLevel(int32_t index);
    void BindMaterials();

    const core::CProcessing* mDefinition = nullptr;
    const core::CProcessingStepContainer* mLevels = nullptr;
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
    CMaterial* mSourceMaterial = nullptr;
    CMaterial* mProductMaterial = nullptr;
    int32_t mReserved32 = 0;
};

} // namespace engine
