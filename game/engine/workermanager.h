#pragma once
// The level's workforce: four kinds of worker with twenty records each.
// Supports hire workers as their levels complete; the screens send free
// hired workers to work sites and fruit trees and take them back. Every
// frame each kind's efficiency follows the weather, the skunk, a
// productivity boost and a running tutorial, and sick kinds recover once
// the doctor is called.
#include "game/engine/gameenginecomponent.h"
#include "game/engine/worker.h"
#include "game/engine/workertyperesume.h"

#include <cstdint>
#include <vector>

namespace engine {

class CGameClock;
class CGameEngineChanges;
class CLevelMapFruitTree;
class CStructure;

class CWorkerManager : public CGameEngineComponent {
public:
    static constexpr int kTypeCount = 4;
    static constexpr int kWorkersPerType = 20;
    // The kinds in manager order; each is also its definition's id.
    static const uint32_t kTypeCodes[kTypeCount];

    void Reset();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The efficiency and sickness step of Update with the level's state
    // given: rain, the skunk on the estate and a tutorial running with
    // tutorials enabled.
    void UpdateTypes(CGameEngineChanges& changes, float frameTime, bool raining, bool skunkPresent,
                     bool tutorialRunning);

    // The summary of one of the four kinds; null for any other code.
    CWorkerTypeResume* FindTypeResume(uint32_t typeCode);
    // Null for an unknown kind or an index outside 0..19.
    CWorker* GetWorker(uint32_t typeCode, int32_t index);

    // Hires up to count workers of the kind who are not hired yet; the
    // counts grow by the number hired.
    void HireWorkers(uint32_t typeCode, int32_t count);
    // Offers free hired workers of the kind to the site one by one until
    // count went or the site refuses; answers how many went.
    int32_t AssignWorkers(uint32_t typeCode, CStructure* site, int32_t count);
    int32_t AssignWorkersToFruitTree(uint32_t typeCode, CLevelMapFruitTree* tree, int32_t count);
    // The site lets the worker go: false unless it works there.
    bool FreeWorker(CWorker* worker, CMapEntity* site);
    // The site lets at most count of its workers of the kind go, in its
    // own order; answers how many went.
    int32_t ReleaseWorkers(uint32_t typeCode, CStructure* site, int32_t count);
    int32_t ReleaseWorkersFromFruitTree(uint32_t typeCode, CLevelMapFruitTree* tree, int32_t count);
    // Takes the worker off its site and out of the workforce.
    void DismissWorker(CWorker* worker);

    int32_t GetUmbrellaCost() const;
    bool BuyUmbrellas(uint32_t typeCode);
    int32_t GetDoctorCost(uint32_t typeCode);
    bool CallDoctor(uint32_t typeCode);
    bool MakeSick(uint32_t typeCode);
    // The boost starts at the next update and lasts the given game seconds.
    void StartProductivityBoost(float duration, float extraEfficiency);
    int GetTypeResumes(std::vector<CWorkerTypeResume*>* out, bool clearFirst);

    // Record "wrkmgr". A load binds the definitions afresh from the game
    // data and fails when a stored id is not the bound one; loaded workers
    // have no site until the sites' records bring them back.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    CWorker mWorkers[kTypeCount][kWorkersPerType];
    CWorkerTypeResume mTypes[kTypeCount];
    // Hired per kind, then a word that stays 0.
    int32_t mHiredPerType[kTypeCount + 1] = {};
    uint8_t mReserved = 0;
    // Kinds sick and not yet cured, as of the last update.
    int32_t mSickCount = 0;
    bool mBoostActive = false;
    float mBoostExtra = 0.0f;
    float mBoostTimeLeft = 0.0f;

private:
    static int TypeIndex(uint32_t typeCode);
    // Gives every record its kind's definition from the game data and its
    // index; nothing else changes.
    void BindDefinitions();
    CWorker* FindFreeWorker(int type);
    // Assigning and releasing, the same for work sites and fruit trees.
    template <class Site>
    int32_t AssignTo(uint32_t typeCode, Site* site, int32_t count);
    template <class Site>
    static int32_t ReleaseFrom(uint32_t typeCode, Site* site, int32_t count);
};

} // namespace engine
