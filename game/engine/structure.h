#pragma once
// A work site: a map entity that goes through timed phases, each of which
// needs workers of given types and may cost materials. Structures, support
// and processing buildings and obstacles are work sites. Every site keeps
// the workers sent to it, the material entries of its phase still to pay
// (only until the phase makes progress) and the worker entries of its phase
// that no assigned worker fills.
#include "game/core/description.h"
#include "game/engine/mapentity.h"

#include <vector>

namespace core {
class CStructureStep;
}

namespace engine {

class CGameEngineChanges;
class CWorker;

class CStructure : public CMapEntity {
public:
    // The level id of an entity the player creates rather than the level
    // file.
    static constexpr uint32_t kPlayerCreatedId = 99999999;

    // How a site's workers of one type add up to its speed.
    enum EWorkColumn { kBuildingColumn, kProcessingColumn, kObstacleColumn };

    using TWorkerList = std::vector<CWorker*>;
    using TCostList = std::vector<const core::CCost*>;

    CStructure();

    virtual uint32_t GetLevelId() const = 0;
    virtual const char* GetDescriptionLabel() const = 0;
    // Every phase done: built, cleared.
    virtual bool IsComplete() const = 0;
    // A phase runs: construction, clearing, demolition.
    virtual bool IsActive() const = 0;
    // Only structures are held by objectives, score points, get damaged,
    // are demolished and show their next phase; other sites answer no.
    virtual void ChangeObjectiveHold(bool) {}
    virtual bool IsHeldByObjective() const { return false; }
    virtual bool IsPlayerBuilt() const = 0;
    virtual int32_t GetPoints() const { return 0; }
    virtual int32_t GetPhaseIndex() const = 0;
    virtual float GetProgress() const = 0;
    virtual float GetPhaseDuration() const = 0;
    virtual float GetPhaseElapsed() const = 0;
    // The current phase's texts; empty when there is none.
    virtual const char* GetPhaseAnimation() const { return mPhaseAnimation; }
    virtual const char* GetPhaseSound() const { return mPhaseSound; }
    virtual const char* GetPhaseDescription() const { return mPhaseDescription; }
    // Null when there is no current phase.
    virtual const core::CCostContainer* GetPhaseResources() const { return mPhaseResources; }
    virtual int32_t GetPhaseCount() const = 0;
    virtual bool IsDamaged() const { return false; }
    virtual float GetAuxProgress() const { return 0.0f; }
    virtual float GetDemolitionProgress() const { return 0.0f; }
    virtual const char* GetFinishedAnimation() const = 0;
    virtual const char* GetNextPhaseDescription() const { return ""; }
    virtual const core::CCostContainer* GetNextPhaseResources() const { return nullptr; }
    virtual bool HasMissingWorkers() const;
    virtual bool HasMaterialsToPay() const;
    // Counts the assigned workers of the type, copying them to the out list
    // when one is given.
    virtual int CountWorkersOfType(uint32_t typeCode, TWorkerList* out, bool clearFirst) const;
    virtual const TWorkerList& GetWorkers() const;
    virtual int GetMaterialsToPay(TCostList* out, bool clearFirst) const;
    virtual const TCostList& GetMaterialsToPayList() const;
    virtual const TCostList& GetMissingWorkersList() const;
    virtual int GetMissingWorkers(TCostList* out, bool clearFirst) const;
    // Takes a worker whose type the running phase needs.
    virtual bool AcceptWorker(CWorker* worker);
    // Lets the worker go back to the free workforce.
    virtual bool ReleaseWorker(CWorker* worker);

    // What n workers of one type with efficiency e add to a site's speed.
    static float WorkerContribution(EWorkColumn column, int count, float efficiency);

    // Counts the workers of the type in the list, copying them to the out
    // list when one is given.
    static int CountWorkers(const TWorkerList& workers, uint32_t typeCode, TWorkerList* out, bool clearFirst);
    // A site's workers in its record: the count, then type code and index
    // of each.
    static void SaveWorkers(CSerializableBuffer& buffer, const TWorkerList& workers);
    // Reads them back; false when the record ends early, the count is past
    // the workforce or a worker is unknown.
    static bool ReadWorkers(CSerializableBuffer& buffer, TWorkerList& workers);
    // Takes loaded workers as working at the site.
    static void AdoptWorkers(TWorkerList& into, const TWorkerList& loaded, CMapEntity* site);
    // Whether a list of costs asks for workers of the type.
    static bool NeedsWorkerType(const core::CCostContainer& resources, uint32_t typeCode);
    // Takes the worker off a site's list and hands it back to the free
    // workforce.
    static void HandBackWorker(TWorkerList& workers, CWorker* worker, CMapEntity* site);

protected:
    // Takes the phase's texts and resources; null takes none.
    void SetPhaseReferences(const core::CStructureStep* phase);
    void ClearLists();
    // Rebuild the two lists from the current phase (each site kind has its
    // own rule for when a list stays empty).
    void RebuildMaterialsToPay();
    void RebuildMissingWorkers();
    void RebuildLists();
    // Pays the listed materials all at once when the stock holds them all;
    // false when a phase may not advance yet.
    bool PayMaterials(CGameEngineChanges& changes);
    // Whether the frame's work may go on: active, every needed worker type
    // present, materials paid.
    bool CanWork(CGameEngineChanges& changes);
    // The current phase's worker contributions: their sum, and how many
    // entries name a worker type.
    float SumWorkerContributions(EWorkColumn column, int& entries) const;
    // Hands every assigned worker back to the worker manager.
    void ReleaseAllWorkers();

    const char* mPhaseAnimation = "";
    const char* mPhaseSound = "";
    const char* mPhaseDescription = "";
    const core::CCostContainer* mPhaseResources = nullptr;
    TWorkerList mWorkers;
    TCostList mMaterialsToPay;
    TCostList mMissingWorkers;
};

} // namespace engine
