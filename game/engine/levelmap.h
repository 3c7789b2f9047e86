#pragma once
// Everything that stands on the level map: the placed supports, processing
// buildings, structures, obstacles and fruit trees, the walking people and
// the skunk, the ground tiles with the occupancy grid taken from them, and
// the definitions the level lets the player build. Every entity lives in a
// fixed array of its kind, so nothing is allocated during play; ordered
// lists of the entities in play drive the frame update, the placement
// tests, the screens' getters and the depth-sorted draw list.
#include "game/engine/levelmapfruittree.h"
#include "game/engine/levelmapobstacle.h"
#include "game/engine/levelmappeople.h"
#include "game/engine/levelmapprocessing.h"
#include "game/engine/levelmapskunk.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/levelmapsupport.h"

#include <vector>

namespace core {
class CLevelMapTile;
}

namespace engine {

// One ground tile: the level data's record and its four corners on the
// map.
class CLevelMapTile {
public:
    virtual ~CLevelMapTile() = default;
    void Setup(const core::CLevelMapTile* record);

    const core::CLevelMapTile* mRecord = nullptr;
    // (column, row - 1), (column, row), (column + 1, row - 1),
    // (column + 1, row).
    TVec3 mCorners[4];
};

class CLevelMap : public CGameEngineComponent {
public:
    static constexpr int kMaxSupports = 10;
    static constexpr int kMaxProcessings = 10;
    static constexpr int kMaxStructures = 200;
    static constexpr int kMaxObstacles = 150;
    static constexpr int kMaxFruitTrees = 150;
    static constexpr int kMaxPeople = 600;
    static constexpr int kMaxSkunks = 1;
    static constexpr int kTileLayers = 6;
    static constexpr int kMaxTiles = 750;
    static constexpr int kGridSize = 300;
    // Occupancy bits of a ground cell.
    static constexpr uint8_t kGroundBlocked = 0x1;
    static constexpr uint8_t kUpperTile = 0x2;
    // Where walkers wait while nobody uses them.
    static constexpr int32_t kFarAway = -1000000;
    // A structure gets this many people walking about it.
    static constexpr int kPeoplePerStructure = 3;

    using TTriangle = TVec2[3];

    CLevelMap();

    // Rebuilds the map from the level data at a level start.
    void Reset();
    // Supports, processing buildings, structures, obstacles, fruit trees,
    // each in list order; the screens move the walkers.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // The next free slot bound to the enabled definition of the type; null
    // when a support of that type stands, the level does not offer one or
    // every slot is taken.
    CLevelMapSupport* PrepareSupport(int32_t type);
    CLevelMapProcessing* PrepareProcessing(int32_t type);
    // The first enabled definition of the type among living quarters,
    // decoratives, entertainments and ornaments.
    CLevelMapStructure* PrepareStructure(int32_t type);
    // Place the entity when it is the next free slot of its kind; otherwise
    // nothing changes.
    void AddSupport(CLevelMapSupport* support);
    void AddProcessing(CLevelMapProcessing* processing);
    void AddStructure(CLevelMapStructure* structure);
    // The entity when it is a placed structure or the next free slot.
    CLevelMapStructure* FindStructure(CLevelMapStructure* structure);
    // The placed building of the entity's type, else the entity when it is
    // the next free slot.
    CLevelMapSupport* FindSupport(CLevelMapSupport* support);
    CLevelMapProcessing* FindProcessing(CLevelMapProcessing* processing);
    CLevelMapSupport* FindSupportByType(int32_t type);
    CLevelMapProcessing* FindProcessingByType(int32_t type);
    // Searched among the structures and obstacles, then the supports, then
    // the processing buildings.
    CStructure* FindEntityByLevelId(uint32_t levelId);
    // The skunk, counted and listed; the skunk already listed when called
    // again.
    CLevelMapSkunk* CreateSkunk();
    // The three people walking about the structure: those it has, else
    // three more taken from people without owner or from the free slots.
    // Answers how many were taken, 3 unless the people ran out.
    int PopulateStructure(CMapEntity* structure, std::vector<CLevelMapPeople*>* out, bool clearFirst);
    // Layer 0 with its count, or layer 1 with the count of every further
    // layer.
    const CLevelMapTile* GetTileLayer(bool secondLayer, int& count) const;
    int32_t GetStructureAppeal(const CMapEntity* entity) const;

    int GetEnabledLivingQuarters(std::vector<const core::CStructure*>* out, bool clearFirst) const;
    int GetEnabledDecoratives(std::vector<const core::CStructure*>* out, bool clearFirst) const;
    int GetEnabledSupports(std::vector<const core::CSupport*>* out, bool clearFirst) const;
    int GetEnabledProcessings(std::vector<const core::CProcessing*>* out, bool clearFirst) const;
    int GetEnabledEntertainments(std::vector<const core::CStructure*>* out, bool clearFirst) const;
    int GetEnabledOrnaments(std::vector<const core::CStructure*>* out, bool clearFirst) const;
    int GetSupports(std::vector<CLevelMapSupport*>* out, bool clearFirst) const;
    int GetProcessings(std::vector<CLevelMapProcessing*>* out, bool clearFirst) const;
    int GetStructures(std::vector<CLevelMapStructure*>* out, bool clearFirst) const;
    int GetObstacles(std::vector<CLevelMapObstacle*>* out, bool clearFirst) const;
    int GetFruitTrees(std::vector<CLevelMapFruitTree*>* out, bool clearFirst) const;
    int GetSkunks(std::vector<CLevelMapSkunk*>* out, bool clearFirst) const;
    int GetPeople(std::vector<CLevelMapPeople*>* out, bool clearFirst) const;
    // The structures and obstacles in drawing order.
    int GetSortedStructuresAndObstacles(std::vector<CStructure*>* out, bool clearFirst);
    // Structures and obstacles, people, skunks and fruit trees in drawing
    // order; answers how many there are.
    int GetDrawList(std::vector<CMapEntity*>* out, bool clearFirst);

    // Whether the candidate may not stand at the position: placed
    // structures and obstacles, a skunk on the estate, fruit trees and
    // blocked ground.
    bool IsFootprintBlocked(const CMapEntity& candidate, const TPoint& position) const;
    // Whether a walker where it stands is too close to another walker, on a
    // building or a tree, or on blocked ground at the position.
    bool IsPositionBlocked(const CMapEntity& candidate, const TPoint& position) const;
    // The same for the skunk, which also keeps to the 800 x 600 view area.
    bool TestWalkerPosition(const CMapEntity& candidate, const TPoint& position) const;
    // Whether the candidate's footprint, moved to the position, touches a
    // blocked ground cell or reaches past the grid.
    bool IsGridBlocked(const CMapEntity& candidate, const TPoint& position) const;
    // Whether two triangles of the ground plane overlap; touching counts.
    static bool TrianglesIntersect(const TTriangle& first, const TTriangle& second);

    // A grid cell's corner on the map, and the cell under a map point.
    static TVec2 CellToMap(int column, int row);
    static void MapToCell(float x, float y, int& column, int& row);

    uint8_t GetCell(int column, int row) const { return mGrid[column * kGridSize + row]; }

    // Record "lvlmap": the two reserved words and every placed entity by
    // kind. A load rebuilds the enabled lists and the grid from the level
    // data first and fails on a count past an array or an entity record
    // that does not load.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mReserved1 = 0;
    int32_t mReserved2 = 0;

private:
    // The level-start part that a load shares: slots preset, the enabled
    // lists and the grid rebuilt.
    void PrepareSlots();
    void RebuildEnabledLists();
    void RebuildGrid();
    // The placed structures and obstacles that block the candidate: with a
    // position the candidate stands there, else where it is.
    bool IsBlockedByStructures(const CMapEntity& candidate, const TPoint* position) const;
    bool IsBlockedByFruitTrees(const CMapEntity& candidate, const TPoint* position) const;

    std::vector<const core::CStructure*> mEnabledLivingQuarters;
    std::vector<const core::CStructure*> mEnabledDecoratives;
    std::vector<const core::CSupport*> mEnabledSupports;
    std::vector<const core::CProcessing*> mEnabledProcessings;
    std::vector<const core::CStructure*> mEnabledEntertainments;
    std::vector<const core::CStructure*> mEnabledOrnaments;
    std::vector<CStructure*> mStructuresAndObstacles;
    std::vector<CLevelMapSupport*> mSupportList;
    std::vector<CLevelMapProcessing*> mProcessingList;
    std::vector<CLevelMapStructure*> mStructureList;
    std::vector<CLevelMapObstacle*> mObstacleList;
    std::vector<CLevelMapFruitTree*> mFruitTreeList;
    std::vector<CLevelMapPeople*> mPeopleList;
    std::vector<CLevelMapSkunk*> mSkunkList;
    int32_t mSupportCount = 0;
    CLevelMapSupport mSupports[kMaxSupports];
    int32_t mProcessingCount = 0;
    CLevelMapProcessing mProcessings[kMaxProcessings];
    int32_t mStructureCount = 0;
    CLevelMapStructure mStructures[kMaxStructures];
    int32_t mObstacleCount = 0;
    CLevelMapObstacle mObstacles[kMaxObstacles];
    int32_t mFruitTreeCount = 0;
    CLevelMapFruitTree mFruitTrees[kMaxFruitTrees];
    int32_t mPeopleCount = 0;
    CLevelMapPeople mPeople[kMaxPeople];
    int32_t mSkunkCount = 0;
    CLevelMapSkunk mSkunks[kMaxSkunks];
    int32_t mGroundTileCount = 0;
    int32_t mUpperTileCount = 0;
    CLevelMapTile mTiles[kTileLayers][kMaxTiles];
    int32_t mLayerTileCount[kTileLayers] = {};
    uint8_t mGrid[kGridSize * kGridSize] = {};
    // Room for the merge sort's halves, kept so that sorting never
    // allocates.
    std::vector<CMapEntity*> mDrawScratch;
    std::vector<CStructure*> mStructureScratch;
};

} // namespace engine
