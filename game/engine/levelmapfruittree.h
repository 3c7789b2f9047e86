#pragma once
// A fruit tree on the level map. A ripe tree takes workers of the types its
// definition lists; as soon as every type is there it is harvested (the
// screens run the fruit game) and ripens again after the game data's
// recovery time.
#include "game/engine/definedsite.h"
#include "game/engine/structure.h"

namespace core {
class CFruitTree;
class CLevelMapFruitTree;
} // namespace core

namespace engine {

class CGameClock;

class CLevelMapFruitTree : public CDefinedSite<CMapEntity, core::CFruitTree> {
public:
    using TWorkerList = CStructure::TWorkerList;
    using TCostList = CStructure::TCostList;

    CLevelMapFruitTree();

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int GetKind() const override { return kFruitTree; }
    TPoint GetPosition() const override { return mPosition; }
    virtual const char* GetDescriptionLabel() const { return ""; }
    virtual int32_t GetPoints() const { return 0; }

    // From the level file: ripe.
    void SetupFromLevelRecord(const core::CLevelMapFruitTree& record);
    // Takes a worker of a listed type while the tree is ripe.
    bool AcceptWorker(CWorker* worker);
    bool ReleaseWorker(CWorker* worker);
    int CountWorkersOfType(uint32_t typeCode, TWorkerList* out, bool clearFirst) const;
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The level map presets every free slot as made by the player.
    void SetLevelId(uint32_t levelId) { mLevelId = levelId; }
    uint32_t GetLevelId() const { return mLevelId; }

    bool IsRipe() const { return mRipe; }
    float GetRipeAgainAt() const { return mRipeAgainAt; }
    const TWorkerList& GetWorkers() const { return mWorkers; }
    const TCostList& GetMissingWorkersList() const { return mMissingWorkers; }

private:
    void RebuildMissingWorkers();

    const core::CCostContainer* mHarvestResources = nullptr;
    uint32_t mLevelId = CStructure::kPlayerCreatedId;
    TPoint mPosition;
    bool mRipe = true;
    // Game time after which the tree is ripe again.
    float mRipeAgainAt = 0.0f;
    TWorkerList mWorkers;
    TCostList mMissingWorkers;
};

} // namespace engine
