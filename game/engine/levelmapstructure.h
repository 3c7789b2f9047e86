#pragma once
// A building of the estate on the level map: a chateau wing, a garden, a
// stable, a fountain. It goes through the construction phases of its
// definition while the workers each phase needs are present, adds its
// appeal to the level when the last phase completes, and can be
// demolished, which returns part of the materials and takes the appeal away.
#include "game/engine/definedsite.h"
#include "game/engine/structure.h"

namespace core {
class CLevelMapStructure;
class CStructure;
class CStructureStepContainer;
} // namespace core

namespace engine {

class CGameClock;

class CLevelMapStructure : public CDefinedSite<CStructure, core::CStructure> {
public:
    // The chateau's definition type: it stands on the map from the start.
    static constexpr int32_t kChateauType = 1;
    static constexpr int32_t kOffMap = -1000000;
    static constexpr const char* kDemolitionSound = "audio/sounds/sound_constr_demolition.ogg?group=1";
    static constexpr const char* kDemolitionLabel = "IDS_STRUCTURE_DEMOLISH";

    // The record after the base record; a load finds the definition among
    // the level's and fails on an unknown id or worker.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kStructure; }
    bool IsInGroup(int32_t group) const override;
    TPoint GetPosition() const override { return mPosition; }

    uint32_t GetLevelId() const override { return mLevelId; }
    const char* GetDescriptionLabel() const override { return GetDefinitionLabel(); }
    bool IsComplete() const override { return mComplete; }
    bool IsActive() const override { return mActive; }
    void ChangeObjectiveHold(bool add) override { mHoldCount += add ? 1 : -1; }
    bool IsHeldByObjective() const override { return mHoldCount > 0; }
    bool IsPlayerBuilt() const override { return mPlayerBuilt; }
    int32_t GetPoints() const override;
    int32_t GetPhaseIndex() const override { return mPhaseIndex; }
    float GetProgress() const override { return mConstructionProgress; }
    float GetPhaseDuration() const override { return mPhaseDuration; }
    float GetPhaseElapsed() const override { return mElapsed; }
    int32_t GetPhaseCount() const override;
    bool IsDamaged() const override { return mDamaged; }
    float GetAuxProgress() const override { return mAuxProgress; }
    float GetDemolitionProgress() const override { return mDemolitionProgress; }
    const char* GetFinishedAnimation() const override;
    const char* GetNextPhaseDescription() const override;
    const core::CCostContainer* GetNextPhaseResources() const override;
    // No phase asks for a worker: the structure goes up of itself, and a
    // worker has nothing to do on it.
    bool BuildsItself() const;

    // For a structure the player is about to place: bound, off the map, no
    // phase started.
    void SetupFromDefinition(const core::CStructure* definition);
    // From the level file: a constructed record stands complete.
    void SetupFromLevelRecord(const core::CLevelMapStructure& record);
    void SetPosition(const TPoint& position) { mPosition = position; }
    // 6 when already active or complete; otherwise phase 0 starts and 0.
    int StartWork();
    // A complete structure, or one whose phase needs other than one
    // resource, is taken down as a work phase of its own; any other one is
    // gone at once. Always 0.
    int StartDemolition();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The level map presets every free slot as made by the player.
    void SetLevelId(uint32_t levelId) { mLevelId = levelId; }
    // Returns a share of the materials of the phases done as pending
    // refunds, one per material.
    void RefundMaterials(CGameEngineChanges& changes);

    bool IsDemolishing() const { return mDemolishing; }
    int32_t GetAppeal() const { return mAppeal; }

private:
    const core::CStructureStep* GetPhase(int32_t index) const;
    void StartPhase(int32_t index);
    // The last phase's picture with the demolition's duration, sound, label
    // and resources.
    void SetDemolitionPhase();

    uint32_t mLevelId = kPlayerCreatedId;
    const core::CStructureStepContainer* mPhases = nullptr;
    bool mComplete = false;
    bool mActive = false;
    bool mDemolishing = false;
    float mEfficiency = 0.0f;
    TPoint mPosition{kOffMap, kOffMap};
    int32_t mHoldCount = 0;
    bool mPlayerBuilt = true;
    // -1 until the structure is first updated while active.
    int32_t mAppeal = -1;
    bool mDamaged = false;
    // -1 before work starts; the phase count when complete.
    int32_t mPhaseIndex = -1;
    float mConstructionProgress = 0.0f;
    float mPhaseDuration = -1.0f;
    // -1 at the start of a phase.
    float mElapsed = -1.0f;
    // When the current phase began to be counted; -1 when not yet.
    float mPhaseStartTime = -1.0f;
    float mStallDelay = -1.0f;
    float mDemolitionProgress = 0.0f;
    float mAuxProgress = 0.0f;
};

} // namespace engine
