#pragma once
// The running level: its number, its appeal, its map with every entity,
// the money and the months, the materials, the workforce, the pending
// effects and the 800 x 600 view on the map. Once per frame the engine lets
// it update its parts in a fixed order; it raises the won or lost bit when
// the level ends. The screens ask it to check and carry out placements,
// constructions, upgrades and demolitions, to apply pending effects and to
// move the view.
#include "game/engine/budget.h"
#include "game/engine/eventmanager.h"
#include "game/engine/gameenginecomponent.h"
#include "game/engine/levelburglar.h"
#include "game/engine/levelcommitables.h"
#include "game/engine/levelflow.h"
#include "game/engine/levelmap.h"
#include "game/engine/levelplague.h"
#include "game/engine/levelrain.h"
#include "game/engine/levelskunk.h"
#include "game/engine/materialmanager.h"
#include "game/engine/objectives.h"
#include "game/engine/workermanager.h"

#include <cstdint>

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CLevel : public CGameEngineComponent {
public:
    static constexpr int kViewWidth = 800;
    static constexpr int kViewHeight = 600;

    // Answers of the placement and build operations.
    enum EResult {
        kDone = 0,
        kNotEnoughMoney = 1,
        kNotOnMap = 2,
        kBlocked = 5,
        kNotAvailable = 6,
        kUpgradeRunning = 7,
    };

    // Ready to start from the level data: every part reset in the order in
    // which each needs the ones before it, the view at the map's corner,
    // not over.
    void Reset();
    // Nothing happens once the level is over. Otherwise every part updates
    // in turn; the level is won when every objective is done, else lost
    // when the last month has run out.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The last month reached, the objectives done, or the level ended.
    bool IsOver() const;
    bool AreObjectivesDone() const { return mObjectives.mAllCompleted; }

    // The level's hazards as the workers feel them.
    bool IsRaining() const { return mRain.IsRaining(); }
    bool IsSkunkPresent() const { return mSkunk.IsPresent(); }

    // Whether the player may pick the structure to place: it is placed or
    // the next free structure slot, the chateau has a free place, and the
    // money covers its cost.
    int CheckPlacement(CLevelMapStructure* structure);
    // The same at a map position; the construction preview asks every frame.
    int CheckPlacementAt(CLevelMapStructure* structure, const TPoint& position);
    // Pays for the structure, puts it at the position and starts its work;
    // nothing changes unless it answers 0.
    int TryPlaceStructure(CLevelMapStructure* structure, const TPoint& position);
    // 5 when the entity is blocked where it stands, else 0.
    int CheckEntityPosition(CMapEntity* entity);
    // Pays for the building's first level and starts it.
    int BuildSupport(CLevelMapSupport* support);
    int BuildProcessing(CLevelMapProcessing* processing);
    // Pays for the support's next level and starts it.
    int UpgradeSupport(CLevelMapSupport* support);
    int DemolishStructure(CLevelMapStructure* structure);
    // A structure is gone: the level's objectives count it.
    void OnStructureDemolished(CLevelMapStructure* structure);

    void AddAppeal(int32_t points) { mAppeal += points; }
    void RemoveAppeal(int32_t points) { mAppeal -= points; }
    // Moves the view's top-left to the map point, kept inside the level
    // data's map; a map smaller than the view puts it at (0, 0).
    void SetViewOrigin(int32_t x, int32_t y);

    // Applies a pending effect to the money or the stock and frees it;
    // answers what the budget or the stock answered (0 for another type).
    int32_t ApplyCommitable(CLevelCommitable* commitable);
    // Frees a pending effect without applying it; false when it was not
    // pending.
    bool DiscardCommitable(CLevelCommitable* commitable);

    // Record "level" (the number, the view, the appeal and whether it is
    // over), then the records of the parts in the order of Reset.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mLevelNumber = 0;
    int32_t mAppeal = 0;
    CLevelFlow mFlow;
    CLevelMap mMap;
    CObjectives mObjectives;
    // A level never started counts as over.
    bool mOver = true;
    CBudget mBudget;
    CEventManager mEvents;
    CMaterialManager mMaterials;
    CWorkerManager mWorkers;
    CLevelCommitables mCommitables;
    CLevelRain mRain;
    CLevelSkunk mSkunk;
    CLevelPlague mPlague;
    CLevelBurglar mBurglar;
    int32_t mViewLeft = 0;
    int32_t mViewTop = 0;
    int32_t mViewRight = kViewWidth;
    int32_t mViewBottom = kViewHeight;

private:
    // The buildings still under way when the level is won are not finished
    // (their pictures fade): their workers go back to their lodgings.
    void SendWorkersHome();
    bool SaveLevelRecord(CSerializableBuffer& buffer);
    bool LoadLevelRecord(CSerializableBuffer& buffer);
};

} // namespace engine
