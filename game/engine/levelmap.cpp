// Everything that stands on the level map.
#include "game/engine/levelmap.h"

#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

#include <cmath>

namespace engine {

namespace {

// Fills the map from the level data or from a saved record, keeps track of what is placed during
// play, and answers lookups and sorted lists. For each kind of entity the slots in use are the
// first ones of its array, up to the count, and a list points at those same slots; saving and
// loading rely on this. Reset and Load both start with PrepareSlots, then fill arrays, counts and
// lists. Buildings added in play take two steps: a Prepare method binds the slot at the count
// without claiming it, and the matching Add method claims it by raising the count. The combined
// list of structures and obstacles must follow every change to those two kinds.
const float kCos = std::cos(CMapEntity::kAngle);
// CellToMap and MapToCell must use the same sine and cosine, or a point would not come back to the
// cell it was made from.
const float kSin = std::sin(CMapEntity::kAngle);
// The grid's origin lies this far up and left of the map's.
constexpr float kGridOffsetX = 180.0f;
// CellToMap subtracts both offsets and MapToCell adds them back, so they have to change together
// for both directions.
constexpr float kGridOffsetY = 145.0f;

// Turns one group of enabled identifiers into definition pointers, in the order the level data
// gives them. Because unknown identifiers are skipped, a position in the list need not match the
// position in the data.
template <typename Definition, typename Find>
void RebuildEnabled(std::vector<const Definition*>& list, const core::CLevelMap& data, int group, Find find)
{
    list.clear();
    // The count comes from the level data, so it is also held to the size of the identifier array.
    for (int i = 0; i < data.mEnabledCount[group] && i < core::CLevelMap::kMaxEnabled; ++i) {
        // An identifier the level does not offer is left out.
        if (const Definition* definition = find(data.mEnabled[group][i]))
            list.push_back(definition);
    }
}

// Entity B is drawn before entity A: by depth when their depth ranges are
// apart, else from left to right. Not a strict weak order, which is why
// the map sorts with a merge sort of its own.
bool IsDrawnAfter(const CMapEntity& a, const CMapEntity& b)
{
    // The y values of the right-hand back and front corners bound an entity's depth range; the x
    // of the front right corner settles overlapping ranges.
    const TVec2& aBack = a.mFootprint[CMapEntity::kBackRight];
    const TVec2& aFront = a.mFootprint[CMapEntity::kFrontRight];
    const TVec2& bBack = b.mFootprint[CMapEntity::kBackRight];
    const TVec2& bFront = b.mFootprint[CMapEntity::kFrontRight];
    // Ranges that only touch count as overlapping. The order can run in a circle: take A with y 0
    // to 10 and x 3, B with y 8 to 20 and x 2, C with y 15 to 30 and x 1. A goes after B and B
    // after C by x, yet A goes before C by depth. std::sort requires an order without such
    // circles.
    if (aFront.y < bBack.y || aBack.y > bFront.y)
        return aFront.y > bFront.y;
    return aFront.x > bFront.x;
}

// Stable: an element of the second half goes first only when the first
// half's element is drawn after it.
template <typename T>
void MergeSort(T** items, T** scratch, int count)
{
    // Ends the recursion; it also covers an empty list, for which no item is touched.
    if (count < 2)
        return;
    // With an odd count the first half is the smaller one, 5 items splitting into 2 and 3, so the
    // scratch never needs more than count / 2 places.
    const int half = count / 2;
    MergeSort(items, scratch, half);
    MergeSort(items + half, scratch, count - half);
    // Only the first half is moved aside. The write position is left plus the items already taken
    // from the second half, so it cannot pass right and overwrite an unread item.
    for (int i = 0; i < half; ++i)
        scratch[i] = items[i];
    int left = 0;
    int right = half;
    int out = 0;
    while (left < half && right < count) {
        if (IsDrawnAfter(*scratch[left], *items[right]))
            items[out++] = items[right++];
        else
            items[out++] = scratch[left++];
    }
    // Only leftovers of the first half need copying; leftovers of the second half already stand in
    // their final places.
    while (left < half)
        items[out++] = scratch[left++];
}

// The scratch holds the first half of each merge.
template <typename T>
void SortByDepth(std::vector<T*>& list, std::vector<T*>& scratch)
{
    // A list of n items needs n / 2 places for its topmost merge, and deeper merges need fewer.
    // The extra one keeps the scratch non-empty even for an empty list.
    scratch.resize(list.size() / 2 + 1);
    MergeSort(list.data(), scratch.data(), static_cast<int>(list.size()));
}

// Reads what WriteEntities wrote: a count, then that many entities into the slots from 0 on. False
// means the caller must give up on the record, as the read position is then no longer at the start
// of the next kind.
template <typename Entity>
bool ReadEntities(CSerializableBuffer& buffer, Entity* slots, int capacity, int32_t& count, std::vector<Entity*>& list)
{
    list.clear();
    int32_t stored;
    // The stored count is checked against the array before any slot is written, since it comes
    // from the record and is used as an index limit.
    if (!buffer.ReadInt(stored) || stored < 0 || stored > capacity)
        return false;
    count = 0;
    for (int32_t i = 0; i < stored; ++i) {
        if (!slots[i].Load(buffer))
            return false;
        // Count and list grow together after each successful load, so a failure halfway leaves
        // both describing the same leading slots.
        count = i + 1;
        list.push_back(&slots[i]);
    }
    return true;
}

// Writes by slot number rather than through the list, which works because the slots in use have no
// gaps.
template <typename Entity>
void WriteEntities(CSerializableBuffer& buffer, Entity* slots, int32_t count)
{
    buffer.WriteInt(count);
    for (int32_t i = 0; i < count; ++i)
        slots[i].Save(buffer);
}

} // namespace

void CLevelMapTile::Setup(const core::CLevelMapTile* record)
{
    // The record is pointed at, not copied, so the level data has to outlive the tile or the tile
    // has to be set up again.
    mRecord = record;
    const int column = record ? record->mPositionX : 0;
    const int row = record ? record->mPositionY : 0;
    // CellToMap adds one to the row, so row - 1 gives the cell's back edge and row its front edge.
    // Without a record the corners are those of cell (0, 0).
    mCorners[0] = TVec3(CLevelMap::CellToMap(column, row - 1), 0.0f);
    mCorners[1] = TVec3(CLevelMap::CellToMap(column, row), 0.0f);
    mCorners[2] = TVec3(CLevelMap::CellToMap(column + 1, row - 1), 0.0f);
    mCorners[3] = TVec3(CLevelMap::CellToMap(column + 1, row), 0.0f);
}

// Reserves each list to the limit of its kind, so that filling it up to that limit does not
// reallocate.
CLevelMap::CLevelMap()
{
    mEnabledLivingQuarters.reserve(core::CLevelMap::kMaxEnabled);
    mEnabledDecoratives.reserve(core::CLevelMap::kMaxEnabled);
    mEnabledSupports.reserve(core::CLevelMap::kMaxEnabled);
    mEnabledProcessings.reserve(core::CLevelMap::kMaxEnabled);
    mEnabledEntertainments.reserve(core::CLevelMap::kMaxEnabled);
    mEnabledOrnaments.reserve(core::CLevelMap::kMaxEnabled);
    mStructuresAndObstacles.reserve(kMaxStructures + kMaxObstacles);
    mSupportList.reserve(kMaxSupports);
    mProcessingList.reserve(kMaxProcessings);
    mStructureList.reserve(kMaxStructures);
    mObstacleList.reserve(kMaxObstacles);
    mFruitTreeList.reserve(kMaxFruitTrees);
    mPeopleList.reserve(kMaxPeople);
    mSkunkList.reserve(kMaxSkunks);
    // All kinds together make 200 + 150 + 600 + 1 + 150 = 1101 entries, so 551 places are
    // reserved, while the largest first half holds 550.
    mDrawScratch.reserve((kMaxStructures + kMaxObstacles + kMaxPeople + kMaxSkunks + kMaxFruitTrees) / 2 + 1);
    mStructureScratch.reserve((kMaxStructures + kMaxObstacles) / 2 + 1);
}

// Scales the cell to distances along the grid, shears the across distance by the depth, then
// rotates and shifts the result. Column 0 with row -1 gives depth 0 and across 0, and so the
// grid's origin at (-180, -145).
TVec2 CLevelMap::CellToMap(int column, int row)
{
    const float depth = static_cast<float>(row + 1) * CMapEntity::kTileDepth;
    const float across = static_cast<float>(column) * CMapEntity::kTileWidth - depth * CMapEntity::kShear;
    return TVec2(across * kCos + depth * kSin - kGridOffsetX, depth * kCos - across * kSin - kGridOffsetY);
}

// Undoes CellToMap in reverse order: shift, rotate back, then take out the shear, which needs the
// depth first. The point (-180, -145) gives e and f of 0 and so cell (0, 0). The casts cut toward
// zero, and the result is not held to the grid, so callers must check the range before they index
// with it.
void CLevelMap::MapToCell(float x, float y, int& column, int& row)
{
    const float e = x + kGridOffsetX;
    const float f = y + kGridOffsetY;
    const float depth = f * kCos + e * kSin;
    column = static_cast<int>((e * kCos - f * kSin + depth * CMapEntity::kShear) / CMapEntity::kTileWidth);
    row = static_cast<int>(depth / CMapEntity::kTileDepth);
}

// Leaves the counts and the lists of each kind alone: Reset clears them itself, and Load has
// ReadEntities replace them.
void CLevelMap::PrepareSlots()
{
    for (CLevelMapProcessing& processing : mProcessings)
        processing.SetLevelId(CStructure::kPlayerCreatedId);
    for (CLevelMapStructure& structure : mStructures)
        structure.SetLevelId(CStructure::kPlayerCreatedId);
    for (CLevelMapObstacle& obstacle : mObstacles)
        obstacle.SetLevelId(CStructure::kPlayerCreatedId);
    for (CLevelMapFruitTree& tree : mFruitTrees)
        tree.SetLevelId(CStructure::kPlayerCreatedId);
    for (CLevelMapPeople& person : mPeople)
        person.Reset();
    for (CLevelMapSkunk& skunk : mSkunks)
        skunk.Reset();
    // Must be emptied here, because both Reset and Load append to it afterwards and would
    // otherwise list entities twice.
    mStructuresAndObstacles.clear();
    RebuildEnabledLists();
    RebuildGrid();
}

void CLevelMap::RebuildEnabledLists()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    // Without level data the lists end up empty, so the Prepare methods find no definition and
    // nothing can be built.
    if (!data) {
        mEnabledLivingQuarters.clear();
        mEnabledDecoratives.clear();
        mEnabledSupports.clear();
        mEnabledProcessings.clear();
        mEnabledEntertainments.clear();
        mEnabledOrnaments.clear();
        return;
    }
    // Four of the six groups hold plain structures and share this lookup; supports and processing
    // buildings have definition types and lookups of their own.
    const auto structure = [data](uint32_t id) { return data->FindStructureById(id); };
    RebuildEnabled(mEnabledLivingQuarters, data->mMap, core::CLevelMap::kLivingQuarters, structure);
    RebuildEnabled(mEnabledDecoratives, data->mMap, core::CLevelMap::kDecoratives, structure);
    RebuildEnabled(mEnabledSupports, data->mMap, core::CLevelMap::kSupports,
                   [data](uint32_t id) { return data->FindSupportById(id); });
    RebuildEnabled(mEnabledProcessings, data->mMap, core::CLevelMap::kProcessings,
                   [data](uint32_t id) { return data->FindProcessingById(id); });
    RebuildEnabled(mEnabledEntertainments, data->mMap, core::CLevelMap::kEntertainments, structure);
    RebuildEnabled(mEnabledOrnaments, data->mMap, core::CLevelMap::kOrnaments, structure);
}

// Takes tiles and grid from the level data alone, which is why neither is part of the saved
// record.
void CLevelMap::RebuildGrid()
{
    std::fill(std::begin(mGrid), std::end(mGrid), uint8_t{0});
    mGroundTileCount = 0;
    mUpperTileCount = 0;
    const core::CLevel* data = CGameEngine::GetLevelData();
    for (int layer = 0; layer < kTileLayers; ++layer) {
        mLayerTileCount[layer] = 0;
        if (!data)
            continue;
        for (const core::CLevelMapTile& record : data->mMap.mTileLayers[layer]) {
            // Records past the 750th of a layer are dropped, and they mark no cell either.
            if (mLayerTileCount[layer] >= kMaxTiles)
                break;
            mTiles[layer][mLayerTileCount[layer]++].Setup(&record);
            (layer == 0 ? mGroundTileCount : mUpperTileCount) += 1;
            // A tile off the grid marks no cell.
            const int column = record.mPositionX;
            // The tile is already set up and counted at this point, so one outside the grid is
            // still kept among the tiles.
            const int row = record.mPositionY;
            if (column < 0 || column >= kGridSize || row < 0 || row >= kGridSize)
                continue;
            // The index must match GetCell: column 2, row 5 is cell 2 * 300 + 5 = 605. The bits
            // are combined, so a cell with a ground tile and an upper tile holds 3.
            mGrid[column * kGridSize + row] |= layer == 0 ? kGroundBlocked : kUpperTile;
        }
    }
}

// Every count goes back to 0 before the slots are filled again, so entity pointers handed out
// earlier may afterwards refer to a different entity or to an unused slot.
void CLevelMap::Reset()
{
    PrepareSlots();
    const core::CLevel* data = CGameEngine::GetLevelData();

    mSupportList.clear();
    mSupportCount = 0;
    mProcessingList.clear();
    mProcessingCount = 0;
    mStructureList.clear();
    mStructureCount = 0;
    mObstacleList.clear();
    mObstacleCount = 0;
    mFruitTreeList.clear();
    mFruitTreeCount = 0;
    // With no level data the map simply stays empty.
    if (data) {
        for (const core::CLevelMapSupport& record : data->mMap.mSupports) {
            // Records beyond the array are left out without an error; the loops for the other
            // kinds do the same.
            if (mSupportCount >= kMaxSupports)
                break;
            CLevelMapSupport& support = mSupports[mSupportCount++];
            support.SetupFromLevelRecord(record);
            mSupportList.push_back(&support);
        }
        for (const core::CLevelMapProcessing& record : data->mMap.mProcessings) {
            if (mProcessingCount >= kMaxProcessings)
                break;
            CLevelMapProcessing& processing = mProcessings[mProcessingCount++];
            processing.SetupFromLevelRecord(record);
            mProcessingList.push_back(&processing);
        }
        for (const core::CLevelMapStructure& record : data->mMap.mStructures) {
            if (mStructureCount >= kMaxStructures)
                break;
            CLevelMapStructure& structure = mStructures[mStructureCount++];
            structure.SetupFromLevelRecord(record);
            mStructureList.push_back(&structure);
            // Structures enter the combined list before the obstacles, the same order that Load
            // gives it.
            mStructuresAndObstacles.push_back(&structure);
        }
        for (const core::CLevelMapObstacle& record : data->mMap.mObstacles) {
            if (mObstacleCount >= kMaxObstacles)
                break;
            CLevelMapObstacle& obstacle = mObstacles[mObstacleCount++];
            obstacle.SetupFromLevelRecord(record);
            mObstacleList.push_back(&obstacle);
            mStructuresAndObstacles.push_back(&obstacle);
        }
        for (const core::CLevelMapFruitTree& record : data->mMap.mFruitTrees) {
            if (mFruitTreeCount >= kMaxFruitTrees)
                break;
            CLevelMapFruitTree& tree = mFruitTrees[mFruitTreeCount++];
            tree.SetupFromLevelRecord(record);
            mFruitTreeList.push_back(&tree);
        }
    }
    // The level data places no people or skunk; they come later through PopulateStructure and
    // CreateSkunk.
    mPeopleCount = 0;
    mPeopleList.clear();
    mSkunkCount = 0;
    mSkunkList.clear();
}

void CLevelMap::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    for (CLevelMapSupport* support : mSupportList)
        support->Update(changes, clock);
    for (CLevelMapProcessing* processing : mProcessingList)
        processing->Update(changes, clock);
    for (CLevelMapStructure* structure : mStructureList)
        structure->Update(changes, clock);
    for (CLevelMapObstacle* obstacle : mObstacleList)
        obstacle->Update(changes, clock);
    for (CLevelMapFruitTree* tree : mFruitTreeList)
        tree->Update(changes, clock);
}

// The slot is bound but not yet counted or listed, so it is neither updated nor saved until
// AddSupport. Another call before that binds the same slot again and overwrites the earlier
// choice.
CLevelMapSupport* CLevelMap::PrepareSupport(int32_t type)
{
    // At most one support of a type can stand, which lets FindSupportByType stop at its first
    // match.
    if (FindSupportByType(type) || mSupportCount >= kMaxSupports)
        return nullptr;
    for (const core::CSupport* definition : mEnabledSupports) {
        if (definition->mType == type) {
            CLevelMapSupport& support = mSupports[mSupportCount];
            support.SetupFromDefinition(definition);
            return &support;
        }
    }
    return nullptr;
}

// Follows the same steps as PrepareSupport, with one building per type and the slot left unclaimed
// until AddProcessing.
CLevelMapProcessing* CLevelMap::PrepareProcessing(int32_t type)
{
    if (FindProcessingByType(type) || mProcessingCount >= kMaxProcessings)
        return nullptr;
    for (const core::CProcessing* definition : mEnabledProcessings) {
        if (definition->mType == type) {
            CLevelMapProcessing& processing = mProcessings[mProcessingCount];
            processing.SetupFromDefinition(definition);
            return &processing;
        }
    }
    return nullptr;
}

// Unlike supports, any number of structures of one type may stand, so only the array limit is
// tested. The slot stays unclaimed until AddStructure.
CLevelMapStructure* CLevelMap::PrepareStructure(int32_t type)
{
    if (mStructureCount >= kMaxStructures)
        return nullptr;
    for (const std::vector<const core::CStructure*>* list :
         {&mEnabledLivingQuarters, &mEnabledDecoratives, &mEnabledEntertainments, &mEnabledOrnaments}) {
        for (const core::CStructure* definition : *list) {
            if (definition->mType == type) {
                CLevelMapStructure& structure = mStructures[mStructureCount];
                structure.SetupFromDefinition(definition);
                return &structure;
            }
        }
    }
    return nullptr;
}

void CLevelMap::AddSupport(CLevelMapSupport* support)
{
    // The limit is tested first, because at 10 supports the slot at the count would lie outside
    // the array. With 3 supports only slot 3 is accepted; a second call with it does nothing,
    // since the count is then 4. A null pointer is refused by the same comparison.
    if (mSupportCount >= kMaxSupports || support != &mSupports[mSupportCount])
        return;
    ++mSupportCount;
    mSupportList.push_back(support);
}

void CLevelMap::AddProcessing(CLevelMapProcessing* processing)
{
    if (mProcessingCount >= kMaxProcessings || processing != &mProcessings[mProcessingCount])
        return;
    ++mProcessingCount;
    mProcessingList.push_back(processing);
}

void CLevelMap::AddStructure(CLevelMapStructure* structure)
{
    if (mStructureCount >= kMaxStructures || structure != &mStructures[mStructureCount])
        return;
    ++mStructureCount;
    mStructureList.push_back(structure);
    // A structure missing here would be absent from the draw list and from FindEntityByLevelId,
    // even though it is updated and saved.
    mStructuresAndObstacles.push_back(structure);
}

// Compares addresses only and never reads through the pointer. The slot at the count is accepted
// too, so a structure that is prepared but not yet added can be found.
CLevelMapStructure* CLevelMap::FindStructure(CLevelMapStructure* structure)
{
    if (!structure)
        return nullptr;
    for (CLevelMapStructure* placed : mStructureList) {
        if (placed == structure)
            return structure;
    }
    return mStructureCount < kMaxStructures && structure == &mStructures[mStructureCount] ? structure : nullptr;
}

CLevelMapSupport* CLevelMap::FindSupport(CLevelMapSupport* support)
{
    if (!support || !support->GetDefinition())
        return nullptr;
    // The answer may be a different object from the one passed in: a standing support of the same
    // type takes precedence over the prepared slot.
    if (CLevelMapSupport* placed = FindSupportByType(support->GetDefinition()->mType))
        return placed;
    return mSupportCount < kMaxSupports && support == &mSupports[mSupportCount] ? support : nullptr;
}

CLevelMapProcessing* CLevelMap::FindProcessing(CLevelMapProcessing* processing)
{
    if (!processing || !processing->GetDefinition())
        return nullptr;
    if (CLevelMapProcessing* placed = FindProcessingByType(processing->GetDefinition()->mType))
        return placed;
    return mProcessingCount < kMaxProcessings && processing == &mProcessings[mProcessingCount] ? processing : nullptr;
}

CLevelMapSupport* CLevelMap::FindSupportByType(int32_t type)
{
    for (CLevelMapSupport* support : mSupportList) {
        if (support->IsSupportType(type))
            return support;
    }
    return nullptr;
}

CLevelMapProcessing* CLevelMap::FindProcessingByType(int32_t type)
{
    for (CLevelMapProcessing* processing : mProcessingList) {
        if (processing->IsProcessingType(type))
            return processing;
    }
    return nullptr;
}

// The first match wins. Identifiers need not be unique, as many slots are preset to
// kPlayerCreatedId, so a search for that value tells nothing about which building was meant.
CStructure* CLevelMap::FindEntityByLevelId(uint32_t levelId)
{
    for (CStructure* entity : mStructuresAndObstacles) {
        if (entity->GetLevelId() == levelId)
            return entity;
    }
    for (CLevelMapSupport* support : mSupportList) {
        if (support->GetLevelId() == levelId)
            return support;
    }
    for (CLevelMapProcessing* processing : mProcessingList) {
        if (processing->GetLevelId() == levelId)
            return processing;
    }
    return nullptr;
}

CLevelMapSkunk* CLevelMap::CreateSkunk()
{
    // With room for one skunk, the first call claims slot 0 and later calls return that slot
    // again, without resetting it.
    if (mSkunkCount >= kMaxSkunks)
        return mSkunkList.empty() ? nullptr : mSkunkList.back();
    CLevelMapSkunk& skunk = mSkunks[mSkunkCount++];
    mSkunkList.push_back(&skunk);
    return &skunk;
}

int CLevelMap::PopulateStructure(CMapEntity* structure, std::vector<CLevelMapPeople*>* out, bool clearFirst)
{
    // Clearing comes before the argument checks, so a call with an unsuitable entity still leaves
    // an empty list and not the previous one's people.
    if (out && clearFirst)
        out->clear();
    if (!structure || !structure->IsKind(CMapEntity::kStructure) || !out)
        return 0;
    int found = 0;
    for (CLevelMapPeople* person : mPeopleList) {
        if (person->mOwner == structure) {
            out->push_back(person);
            ++found;
        }
    }
    if (found == kPeoplePerStructure)
        return kPeoplePerStructure;
    // People without an owner (a resumed level keeps none) are handed out
    // again before new slots are taken.
    int taken = 0;
    // The owner is not assigned here. A person who still has none at the next call is handed out
    // again, so whoever receives these people has to set it.
    for (CLevelMapPeople* person : mPeopleList) {
        if (taken == kPeoplePerStructure)
            break;
        if (!person->mOwner) {
            person->Reset();
            out->push_back(person);
            ++taken;
        }
    }
    // The 600 slots are enough for three people at each of 200 structures. If 598 are in use and
    // none is without owner, two are added and 2 is returned.
    while (taken < kPeoplePerStructure && mPeopleCount < kMaxPeople) {
        CLevelMapPeople& person = mPeople[mPeopleCount++];
        person.Reset();
        out->push_back(&person);
        mPeopleList.push_back(&person);
        ++taken;
    }
    return taken;
}

const CLevelMapTile* CLevelMap::GetTileLayer(bool secondLayer, int& count) const
{
    count = secondLayer ? mUpperTileCount : mGroundTileCount;
    return mTiles[secondLayer ? 1 : 0];
}

int32_t CLevelMap::GetStructureAppeal(const CMapEntity* entity) const
{
    // The kind test must come before the cast below, which is only valid for structures; a
    // structure without a definition counts as 0.
    if (!entity || !entity->IsKind(CMapEntity::kStructure))
        return 0;
    const core::CStructure* definition = static_cast<const CLevelMapStructure*>(entity)->GetDefinition();
    return definition ? definition->mAppeal : 0;
}

int CLevelMap::GetEnabledLivingQuarters(std::vector<const core::CStructure*>* out, bool clearFirst) const
{
    return CopyList(mEnabledLivingQuarters, out, clearFirst);
}

int CLevelMap::GetEnabledDecoratives(std::vector<const core::CStructure*>* out, bool clearFirst) const
{
    return CopyList(mEnabledDecoratives, out, clearFirst);
}

int CLevelMap::GetEnabledSupports(std::vector<const core::CSupport*>* out, bool clearFirst) const
{
    return CopyList(mEnabledSupports, out, clearFirst);
}

int CLevelMap::GetEnabledProcessings(std::vector<const core::CProcessing*>* out, bool clearFirst) const
{
    return CopyList(mEnabledProcessings, out, clearFirst);
}

int CLevelMap::GetEnabledEntertainments(std::vector<const core::CStructure*>* out, bool clearFirst) const
{
    return CopyList(mEnabledEntertainments, out, clearFirst);
}

int CLevelMap::GetEnabledOrnaments(std::vector<const core::CStructure*>* out, bool clearFirst) const
{
    return CopyList(mEnabledOrnaments, out, clearFirst);
}

// The pointers lead into the fixed arrays, so they do not move when more entities are added, but
// Reset and Load reuse the slots behind them.
int CLevelMap::GetSupports(std::vector<CLevelMapSupport*>* out, bool clearFirst) const
{
    return CopyList(mSupportList, out, clearFirst);
}

int CLevelMap::GetProcessings(std::vector<CLevelMapProcessing*>* out, bool clearFirst) const
{
    return CopyList(mProcessingList, out, clearFirst);
}

int CLevelMap::GetStructures(std::vector<CLevelMapStructure*>* out, bool clearFirst) const
{
    return CopyList(mStructureList, out, clearFirst);
}

int CLevelMap::GetObstacles(std::vector<CLevelMapObstacle*>* out, bool clearFirst) const
{
    return CopyList(mObstacleList, out, clearFirst);
}

int CLevelMap::GetFruitTrees(std::vector<CLevelMapFruitTree*>* out, bool clearFirst) const
{
    return CopyList(mFruitTreeList, out, clearFirst);
}

int CLevelMap::GetSkunks(std::vector<CLevelMapSkunk*>* out, bool clearFirst) const
{
    return CopyList(mSkunkList, out, clearFirst);
}

int CLevelMap::GetPeople(std::vector<CLevelMapPeople*>* out, bool clearFirst) const
{
    return CopyList(mPeopleList, out, clearFirst);
}

int CLevelMap::GetSortedStructuresAndObstacles(std::vector<CStructure*>* out, bool clearFirst)
{
    const int count = CopyList(mStructuresAndObstacles, out, clearFirst);
    // Sorts the caller's list and not the map's own, which keeps its order. Entries left in the
    // list because clearFirst was false are sorted along with the new ones.
    if (out)
        SortByDepth(*out, mStructureScratch);
    return count;
}

int CLevelMap::GetDrawList(std::vector<CMapEntity*>* out, bool clearFirst)
{
    // Counts only what the map contributes, not entries already in the list, and works with a null
    // list as well.
    const size_t total =
        mStructuresAndObstacles.size() + mPeopleList.size() + mSkunkList.size() + mFruitTreeList.size();
    if (out) {
        if (clearFirst)
            out->clear();
        out->insert(out->end(), mStructuresAndObstacles.begin(), mStructuresAndObstacles.end());
        out->insert(out->end(), mPeopleList.begin(), mPeopleList.end());
        out->insert(out->end(), mSkunkList.begin(), mSkunkList.end());
        out->insert(out->end(), mFruitTreeList.begin(), mFruitTreeList.end());
        // The sort is stable, so where the drawing rule prefers neither of two entities, the order
        // of insertion above can still decide.
        SortByDepth(*out, mDrawScratch);
    }
    return static_cast<int>(total);
}

// The order of the kinds is the record's format: Load reads them in exactly this order, and a
// change to one needs the same change in the other.
bool CLevelMap::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mReserved1);
    buffer.WriteInt(mReserved2);
    WriteEntities(buffer, mSupports, mSupportCount);
    WriteEntities(buffer, mProcessings, mProcessingCount);
    WriteEntities(buffer, mStructures, mStructureCount);
    WriteEntities(buffer, mObstacles, mObstacleCount);
    WriteEntities(buffer, mFruitTrees, mFruitTreeCount);
    WriteEntities(buffer, mPeople, mPeopleCount);
    WriteEntities(buffer, mSkunks, mSkunkCount);
    return CommitRecord(buffer, "lvlmap");
}

bool CLevelMap::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "lvlmap"))
        return false;
    // The enabled lists and the grid are taken from the current level data, so the right level has
    // to be in place before a load.
    PrepareSlots();
    // Reading stops at the first failure. The map is then only partly filled and its combined list
    // still empty, so it needs a Reset or a successful Load before use.
    if (!buffer.ReadInt(mReserved1) || !buffer.ReadInt(mReserved2) ||
        !ReadEntities(buffer, mSupports, kMaxSupports, mSupportCount, mSupportList) ||
        !ReadEntities(buffer, mProcessings, kMaxProcessings, mProcessingCount, mProcessingList) ||
        !ReadEntities(buffer, mStructures, kMaxStructures, mStructureCount, mStructureList) ||
        !ReadEntities(buffer, mObstacles, kMaxObstacles, mObstacleCount, mObstacleList) ||
        !ReadEntities(buffer, mFruitTrees, kMaxFruitTrees, mFruitTreeCount, mFruitTreeList) ||
        !ReadEntities(buffer, mPeople, kMaxPeople, mPeopleCount, mPeopleList) ||
        !ReadEntities(buffer, mSkunks, kMaxSkunks, mSkunkCount, mSkunkList))
        return false;
    // The combined list is not saved but rebuilt from the two lists, which is possible only once
    // both have been read.
    mStructuresAndObstacles.insert(mStructuresAndObstacles.end(), mStructureList.begin(), mStructureList.end());
    mStructuresAndObstacles.insert(mStructuresAndObstacles.end(), mObstacleList.begin(), mObstacleList.end());
    return true;
}

} // namespace engine
