#pragma once
// An obstacle on the level map (trees, a hill, a forest) that workers
// clear away in one phase. Obstacles come only from the level file; once
// cleared they stay on the map without picture or sound.
#include "game/engine/structure.h"

namespace core {
class CLevelMapObstacle;
class CObstacle;
} // namespace core

namespace engine {

class CGameClock;

class CLevelMapObstacle : public CStructure {
public:
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kObstacle; }
    bool IsInGroup(int32_t) const override { return false; }
    bool IsFruitTreeType(int32_t) const override { return false; }
    bool IsObstacleType(int32_t type) const override;
    bool IsStructureType(int32_t) const override { return false; }
    bool IsProcessingType(int32_t) const override { return false; }
    bool IsSupportType(int32_t) const override { return false; }
    TPoint GetPosition() const override { return mPosition; }
    float GetSizeX() const override;
    float GetSizeY() const override;
    int32_t GetRegX() const override;
    int32_t GetRegY() const override;
    TRect GetImageRect() const override;

    uint32_t GetLevelId() const override { return mLevelId; }
    const char* GetDescriptionLabel() const override;
    bool IsComplete() const override { return mCleared; }
    bool IsActive() const override { return mActive; }
    void ChangeObjectiveHold(bool) override {}
    bool IsHeldByObjective() const override { return false; }
    bool IsPlayerBuilt() const override { return false; }
    int32_t GetPoints() const override { return 0; }
    int32_t GetPhaseIndex() const override { return mPhaseIndex; }
    float GetProgress() const override { return mProgress; }
    float GetPhaseDuration() const override { return mDuration; }
    float GetPhaseElapsed() const override { return mElapsed; }
    const char* GetPhaseAnimation() const override { return mPhaseAnimation; }
    const char* GetPhaseSound() const override { return mPhaseSound; }
    const char* GetPhaseDescription() const override { return mPhaseDescription; }
    const core::CCostContainer* GetPhaseResources() const override { return mPhaseResources; }
    int32_t GetPhaseCount() const override { return 1; }
    bool IsDamaged() const override { return false; }
    float GetAuxProgress() const override { return 0.0f; }
    float GetDemolitionProgress() const override { return 0.0f; }
    const char* GetFinishedAnimation() const override;
    const char* GetNextPhaseDescription() const override { return ""; }
    const core::CCostContainer* GetNextPhaseResources() const override { return nullptr; }

    // From the level file: standing, ready to be cleared.
    void SetupFromLevelRecord(const core::CLevelMapObstacle& record);
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The level map presets every free slot as made by the player.
    void SetLevelId(uint32_t levelId) { mLevelId = levelId; }

    const core::CObstacle* GetDefinition() const { return mDefinition; }

private:
    void TakePhase();

    const core::CObstacle* mDefinition = nullptr;
    uint32_t mLevelId = kPlayerCreatedId;
    bool mCleared = false;
    bool mActive = false;
    TPoint mPosition;
    int32_t mReserved1 = 0;
    int32_t mReserved2 = 0;
    int32_t mPhaseIndex = 0;
    // Not capped: the clearing may overrun within the last frame.
    float mProgress = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
};

} // namespace engine
