#pragma once
// An obstacle on the level map (trees, a hill, a forest) that workers
// clear away in one phase. Obstacles come only from the level file; once
// cleared they stay on the map without picture or sound.
#include "game/engine/definedsite.h"
#include "game/engine/structure.h"

namespace core {
class CLevelMapObstacle;
class CObstacle;
} // namespace core

namespace engine {

class CGameClock;

class CLevelMapObstacle : public CDefinedSite<CStructure, core::CObstacle> {
public:
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kObstacle; }
    TPoint GetPosition() const override { return mPosition; }

    uint32_t GetLevelId() const override { return mLevelId; }
    const char* GetDescriptionLabel() const override { return GetDefinitionLabel(); }
    bool IsComplete() const override { return mCleared; }
    bool IsActive() const override { return mActive; }
    bool IsPlayerBuilt() const override { return false; }
    int32_t GetPhaseIndex() const override { return mPhaseIndex; }
    float GetProgress() const override { return mProgress; }
    float GetPhaseDuration() const override { return mDuration; }
    float GetPhaseElapsed() const override { return mElapsed; }
    int32_t GetPhaseCount() const override { return 1; }
    const char* GetFinishedAnimation() const override;

    // From the level file: standing, ready to be cleared.
    void SetupFromLevelRecord(const core::CLevelMapObstacle& record);
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The level map presets every free slot as made by the player.
    void SetLevelId(uint32_t levelId) { mLevelId = levelId; }

private:
    void TakePhase();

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
