#pragma once
// A building the panels show rather than the map (support and processing
// buildings): it stands at one of its definition's levels, each a timed work
// phase, and is built up one level at a time. The level bookkeeping, the
// work on a running level and the head of the checkpoint record are the same
// for every such building; each kind adds what finishing a level does.
#include "game/engine/definedsite.h"
#include "game/engine/structure.h"

namespace engine {

class CGameClock;

template <class Definition, class Step>
class CLevelledSite : public CDefinedSite<CStructure, Definition> {
public:
    static constexpr int32_t kGroup = 3;

    bool IsInGroup(int32_t group) const override { return group == kGroup; }
    TPoint GetPosition() const override { return TPoint{}; }
    uint32_t GetLevelId() const override { return mLevelId; }
    const char* GetDescriptionLabel() const override { return this->GetDefinitionLabel(); }
    bool IsComplete() const override { return mComplete; }
    bool IsActive() const override { return mActive; }
    bool IsPlayerBuilt() const override { return mPlayerBuilt; }
    int32_t GetPhaseIndex() const override { return mLevelIndex; }
    float GetProgress() const override { return mProgress; }
    float GetPhaseDuration() const override { return mDuration; }
    float GetPhaseElapsed() const override { return mElapsed; }
    int32_t GetPhaseCount() const override;
    const char* GetFinishedAnimation() const override;

    // 6 when active or complete; otherwise level 0 starts and 0.
    int StartWork();

    int32_t GetNextLevel() const { return mNextLevel; }
    // -1 when every level is built.
    int32_t GetNextLevelCost() const { return mNextLevelCost; }

protected:
    // The record's fields after the base record, up to the kind's own.
    struct SRecordHead {
        const Definition* mDefinition = nullptr;
        uint32_t mLevelId = 0;
        bool mComplete = false;
        bool mActive = false;
        bool mPlayerBuilt = false;
        uint8_t mReserved = 0;
        int32_t mNextLevel = 0;
        int32_t mNextLevelCost = 0;
        int32_t mLevelIndex = 0;
        float mProgress = 0.0f;
        float mDuration = 0.0f;
        float mElapsed = 0.0f;
    };

    // What finishing the level does besides marking it built: the next
    // level and its cost, workers hired or let go.
    virtual void FinishLevel(int32_t index) = 0;

    const Step* GetLevel(int32_t index) const;
    void StartLevel(int32_t index);
    // Not built yet: no level, nothing running.
    void StandUnbuilt(int32_t nextLevel, int32_t nextLevelCost);
    // Built up to the level, as a level file places it.
    void StandBuilt(int32_t index);
    // A frame of work on the running level at the workers' speed, or at the
    // given speed when the level needs no workers.
    void Work(CGameEngineChanges& changes, const CGameClock& clock, CStructure::EWorkColumn column, float idleSpeed);
    // The base record and the head.
    void SaveRecordHead(CSerializableBuffer& buffer);
    // False when the record ends early, names no definition of the level or
    // a level its definition lacks.
    bool ReadRecordHead(CSerializableBuffer& buffer, SRecordHead& head);
    // Takes a read record over with its workers.
    void TakeRecord(const SRecordHead& head, const CStructure::TWorkerList& workers);

    uint32_t mLevelId = CStructure::kPlayerCreatedId;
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
};

} // namespace engine
