// The level map: the grid's geometry, the placement and walker tests, the
// slots and lists, the depth order, the people of a structure and the
// record "lvlmap".
#include "game/engine/levelskunk.h"
#include "game/engine/serializablebuffer.h"
#include "tests/game/engine/mapfixture.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using engine::CLevelMap;
using engine::CMapEntity;

class LevelMapTest : public TLevelMapTest {
protected:
    // A 1 x 1 structure type 2 the player may build; further types on
    // request.
    void SetUp() override
    {
        TLevelMapTest::SetUp();
        mHouse = &DefineStructure("HOUS", 2, 1, 1, {{2.0f, {}}});
        EnableStructure(*mHouse);
    }

    // Records are long: a mismatch reports where it starts.
    static void ExpectSameBytes(const std::string& actual, const std::string& expected)
    {
        ASSERT_EQ(actual.size(), expected.size());
        const auto difference = std::mismatch(actual.begin(), actual.end(), expected.begin());
        EXPECT_TRUE(difference.first == actual.end()) << "first difference at byte " << difference.first - actual.begin();
    }

    core::CStructure* mHouse = nullptr;
};

} // namespace

TEST_F(LevelMapTest, EveryCellCentreMapsBackToItsCell)
{
    for (int column = 0; column < CLevelMap::kGridSize; ++column) {
        for (int row = 0; row < CLevelMap::kGridSize; ++row) {
            const TVec2 a = CLevelMap::CellToMap(column, row - 1);
            const TVec2 b = CLevelMap::CellToMap(column + 1, row);
            int c = -1, r = -1;
            CLevelMap::MapToCell((a.x + b.x) / 2, (a.y + b.y) / 2, c, r);
            ASSERT_EQ(c, column) << column << "," << row;
            ASSERT_EQ(r, row) << column << "," << row;
        }
    }
}

TEST_F(LevelMapTest, TilesMarkTheGridAndTheirCorners)
{
    BlockCell(10, 20);
    core::CLevelMapTile upper;
    upper.mPositionX = 11;
    upper.mPositionY = 20;
    LevelData().mMap.AddTile(1, upper);
    // Off the grid: counted, marks nothing.
    BlockCell(300, 5);
    StartMap();
    EXPECT_EQ(Map().GetCell(10, 20), CLevelMap::kGroundBlocked);
    EXPECT_EQ(Map().GetCell(11, 20), CLevelMap::kUpperTile);
    EXPECT_EQ(Map().GetCell(12, 20), 0);
    int count = 0;
    const engine::CLevelMapTile* ground = Map().GetTileLayer(false, count);
    ASSERT_EQ(count, 2);
    const TVec2 corner = CLevelMap::CellToMap(11, 20);
    EXPECT_EQ(ground[0].mCorners[3].x, corner.x);
    EXPECT_EQ(ground[0].mCorners[3].y, corner.y);
    Map().GetTileLayer(true, count);
    EXPECT_EQ(count, 1);
}

TEST_F(LevelMapTest, GroundCellsAndTheGridEdgeBlockFootprints)
{
    engine::CLevelMapPeople probe;
    probe.Setup(nullptr, 0, 0, 36, 29);
    StartMap();
    // Where a footprint lies over free cells only.
    const TVec2 inside = CLevelMap::CellToMap(50, 60);
    const TPoint free{static_cast<int32_t>(inside.x) + 10, static_cast<int32_t>(inside.y) - 10};
    EXPECT_FALSE(Map().IsGridBlocked(probe, free));
    EXPECT_FALSE(Map().IsFootprintBlocked(probe, free));

    // Cells reaching past either edge of the grid block, free or not.
    // A 1 x 1 footprint covers the columns of its cell and the next, and
    // the rows of its cell and the one before.
    struct TEdge {
        int column, row;
        bool blocked;
    } edges[] = {{299, 100, true}, {298, 100, false}, {100, 0, true},
                 {100, 1, false},  {100, 300, true},  {-2, 100, true}};
    for (const TEdge& edge : edges) {
        const TVec2 a = CLevelMap::CellToMap(edge.column, edge.row - 1);
        const TVec2 b = CLevelMap::CellToMap(edge.column + 1, edge.row);
        const TPoint centre{static_cast<int32_t>((a.x + b.x) / 2), static_cast<int32_t>((a.y + b.y) / 2)};
        EXPECT_EQ(Map().IsGridBlocked(probe, centre), edge.blocked) << edge.column << "," << edge.row;
    }
    struct TCase {
        int column, row;
    };

    // A blocked cell under the footprint blocks; so does one it merely
    // touches within the cells it covers.
    int column, row;
    CLevelMap::MapToCell(static_cast<float>(free.x), static_cast<float>(free.y), column, row);
    for (const TCase& cell : {TCase{column, row}, TCase{column + 1, row - 1}}) {
        LevelData().mMap.mTileLayers[0].Clear();
        BlockCell(cell.column, cell.row);
        StartMap();
        EXPECT_TRUE(Map().IsGridBlocked(probe, free)) << cell.column << "," << cell.row;
    }
    // One cell further off is outside the footprint.
    LevelData().mMap.mTileLayers[0].Clear();
    BlockCell(column + 3, row);
    StartMap();
    EXPECT_FALSE(Map().IsGridBlocked(probe, free));
}

TEST_F(LevelMapTest, StandingEntitiesBlockPlacementAndClearedObstaclesNever)
{
    const core::CObstacle& rock = DefineObstacle("ROCK", 2, 2, {1.0f, {}});
    core::CStructure& chateau = DefineStructure("CHAT", 1, 3, 3, {{5.0f, {}}});
    PlaceObstacle(rock, 400, 400);
    PlaceStructure(chateau, 700, 400, false);
    PlaceStructure(*mHouse, 1000, 400, false);
    StartMap();
    engine::CLevelMapStructure* candidate = Map().PrepareStructure(2);
    ASSERT_NE(candidate, nullptr);

    // The chateau blocks before it is built; an unbuilt placeholder off
    // the map never does; a standing obstacle does.
    EXPECT_TRUE(Map().IsFootprintBlocked(*candidate, TPoint{705, 395}));
    EXPECT_TRUE(Map().IsFootprintBlocked(*candidate, TPoint{405, 395}));
    EXPECT_FALSE(Map().IsFootprintBlocked(*candidate, TPoint{1005, 395}));

    // Clearing takes one second without workers.
    ASSERT_GT(FramesUntil([] {
                  std::vector<engine::CLevelMapObstacle*> obstacles;
                  Map().GetObstacles(&obstacles, true);
                  return obstacles[0]->IsComplete();
              }),
              0);
    EXPECT_FALSE(Map().IsFootprintBlocked(*candidate, TPoint{405, 395}));

    // A house under construction blocks.
    engine::CLevelMapStructure* house = Build(2, 1200, 400);
    ASSERT_NE(house, nullptr);
    candidate = Map().PrepareStructure(2);
    EXPECT_TRUE(Map().IsFootprintBlocked(*candidate, TPoint{1200, 400}));
}

TEST_F(LevelMapTest, WalkersKeepApartButNeverBlockPlacement)
{
    const core::CFruitTree& apple = DefineFruitTree("APPL", {});
    PlaceFruitTree(apple, 600, 300);
    StartMap();
    engine::CLevelMapStructure* house = Build(2, 300, 300);
    std::vector<engine::CLevelMapPeople*> people;
    ASSERT_EQ(Map().PopulateStructure(house, &people, true), 3);
    people[0]->Setup(house, 300, 200, 20, 10);
    people[1]->Setup(house, 350, 200, 20, 10);
    people[2]->Setup(house, 450, 200, 20, 10);
    people[1]->mState = 1;
    people[2]->mState = 1;

    // 50 pixels from a walking person: blocked; 100 or more: free.
    EXPECT_TRUE(Map().IsPositionBlocked(*people[0], people[0]->GetPosition()));
    people[0]->Setup(house, 250, 200, 20, 10);
    EXPECT_FALSE(Map().IsPositionBlocked(*people[0], people[0]->GetPosition()));
    // A person with its state clear is no obstacle.
    people[0]->Setup(house, 450, 190, 20, 10);
    people[2]->mState = 0;
    EXPECT_FALSE(Map().IsPositionBlocked(*people[0], people[0]->GetPosition()));

    // People never block a placement; fruit trees do.
    engine::CLevelMapStructure* candidate = Map().PrepareStructure(2);
    EXPECT_FALSE(Map().IsFootprintBlocked(*candidate, TPoint{350, 200}));
    EXPECT_TRUE(Map().IsFootprintBlocked(*candidate, TPoint{600, 300}));

    // The skunk keeps to the view area, off the trees.
    engine::CLevelSkunk hazard;
    engine::CLevelMapSkunk* skunk = Map().CreateSkunk();
    EXPECT_EQ(Map().CreateSkunk(), skunk);
    skunk->Setup(&hazard, 900, 100, 160, 40);
    EXPECT_TRUE(Map().TestWalkerPosition(*skunk, skunk->GetPosition()));
    skunk->Setup(&hazard, 600, 300, 160, 40);
    EXPECT_TRUE(Map().TestWalkerPosition(*skunk, skunk->GetPosition()));
    skunk->Setup(&hazard, 100, 500, 160, 40);
    EXPECT_FALSE(Map().TestWalkerPosition(*skunk, skunk->GetPosition()));
    // It blocks a placement only while its hazard has it on the estate.
    EXPECT_FALSE(Map().IsFootprintBlocked(*candidate, TPoint{100, 500}));
    hazard.mPresent = true;
    EXPECT_TRUE(Map().IsFootprintBlocked(*candidate, TPoint{100, 500}));
    skunk->Setup(nullptr, 100, 500, 160, 40);
    EXPECT_FALSE(Map().IsFootprintBlocked(*candidate, TPoint{100, 500}));
}

TEST_F(LevelMapTest, PreparedSlotsArePlacedOnlyWhenNext)
{
    const core::CSupport& camp = DefineSupport("CAMP", 1, {{{10.0f, {}}, 50, 2}});
    EnableSupport(camp);
    PlaceSupport(camp, false, 1);
    StartMap();
    // A support of that type stands already.
    EXPECT_EQ(Map().PrepareSupport(1), nullptr);
    EXPECT_EQ(Map().PrepareSupport(3), nullptr);
    std::vector<engine::CLevelMapSupport*> supports;
    ASSERT_EQ(Map().GetSupports(&supports, true), 1);
    EXPECT_EQ(Map().FindSupportByType(1), supports[0]);
    EXPECT_EQ(Map().FindEntityByLevelId(101), supports[0]);

    engine::CLevelMapStructure* first = Map().PrepareStructure(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetLevelId(), engine::CStructure::kPlayerCreatedId);
    EXPECT_EQ(Map().PrepareStructure(7), nullptr);
    EXPECT_EQ(Map().FindStructure(first), first);
    Map().AddStructure(first);
    Map().AddStructure(first);
    engine::CLevelMapStructure* second = Map().PrepareStructure(2);
    ASSERT_NE(second, first);
    EXPECT_EQ(Map().FindStructure(first), first);
    Map().AddStructure(first);
    EXPECT_EQ(Map().GetStructures(nullptr, false), 1);
    std::vector<engine::CStructure*> sorted;
    EXPECT_EQ(Map().GetSortedStructuresAndObstacles(&sorted, true), 1);
}

TEST_F(LevelMapTest, TheStructuresFillTheirArrayAndStop)
{
    StartMap();
    for (int i = 0; i < CLevelMap::kMaxStructures; ++i)
        ASSERT_NE(Build(2, 40 * (i % 20), 40 * (i / 20)), nullptr) << i;
    EXPECT_EQ(Map().PrepareStructure(2), nullptr);
    EXPECT_EQ(Map().GetStructures(nullptr, false), CLevelMap::kMaxStructures);
}

TEST_F(LevelMapTest, DepthOrderDrawsTheBackFirstThenLeftToRight)
{
    StartMap();
    // Footprints set by hand: a depth range [back y, front y] and a front x.
    struct TBox {
        float backY, frontY, frontX;
    };
    auto place = [](const TBox& box) {
        engine::CLevelMapStructure* structure = Build(2, 0, 0);
        structure->mFootprint[CMapEntity::kBackRight] = TVec2(box.frontX, box.backY);
        structure->mFootprint[CMapEntity::kFrontRight] = TVec2(box.frontX, box.frontY);
        return structure;
    };
    struct TCase {
        const char* name;
        TBox first, second;
        bool swapped;
    } cases[] = {
        {"front before back", {100, 150, 0}, {10, 50, 0}, true},
        {"back before front", {10, 50, 0}, {100, 150, 0}, false},
        {"overlapping, right before left", {10, 100, 300}, {50, 150, 200}, true},
        {"overlapping, left before right", {10, 100, 200}, {50, 150, 300}, false},
        {"touching ranges sort by x", {10, 50, 300}, {50, 90, 200}, true},
        {"equal stays", {10, 50, 200}, {10, 50, 200}, false},
    };
    for (const TCase& c : cases) {
        StartMap();
        engine::CLevelMapStructure* first = place(c.first);
        engine::CLevelMapStructure* second = place(c.second);
        std::vector<CMapEntity*> drawn;
        ASSERT_EQ(Map().GetDrawList(&drawn, true), 2) << c.name;
        EXPECT_EQ(drawn[0], c.swapped ? second : first) << c.name;
        EXPECT_EQ(drawn[1], c.swapped ? first : second) << c.name;
    }

    // Equal entities keep their placing order among others.
    StartMap();
    std::vector<engine::CLevelMapStructure*> placed;
    const TBox boxes[] = {{10, 50, 100}, {200, 250, 0}, {10, 50, 100}, {0, 5, 0}, {10, 50, 100}, {200, 250, 0}};
    for (const TBox& box : boxes)
        placed.push_back(place(box));
    std::vector<engine::CStructure*> sorted;
    ASSERT_EQ(Map().GetSortedStructuresAndObstacles(&sorted, true), 6);
    const int order[] = {3, 0, 2, 4, 1, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sorted[i], placed[order[i]]) << i;
}

TEST_F(LevelMapTest, AStructureKeepsItsThreePeopleAndReusesOwnerlessOnes)
{
    StartMap();
    engine::CLevelMapStructure* house = Build(2, 300, 300);
    engine::CLevelMapStructure* barn = Build(2, 500, 300);
    std::vector<engine::CLevelMapPeople*> people, again;
    EXPECT_EQ(Map().PopulateStructure(nullptr, &people, true), 0);
    EXPECT_EQ(Map().PopulateStructure(house, nullptr, true), 0);
    ASSERT_EQ(Map().PopulateStructure(house, &people, true), 3);
    for (engine::CLevelMapPeople* person : people)
        person->Setup(house, 300, 250, 20, 10);
    ASSERT_EQ(Map().PopulateStructure(house, &again, true), 3);
    EXPECT_EQ(again, people);
    EXPECT_EQ(Map().GetPeople(nullptr, false), 3);

    // A resumed map keeps no owners: the same three serve the next asker.
    for (engine::CLevelMapPeople* person : people)
        person->mOwner = nullptr;
    ASSERT_EQ(Map().PopulateStructure(barn, &again, true), 3);
    EXPECT_EQ(again, people);
    EXPECT_EQ(Map().GetPeople(nullptr, false), 3);
    for (engine::CLevelMapPeople* person : again)
        person->Setup(barn, 500, 250, 20, 10);
    ASSERT_EQ(Map().PopulateStructure(house, &again, true), 3);
    EXPECT_EQ(Map().GetPeople(nullptr, false), 6);
}

TEST_F(LevelMapTest, TheRecordRoundTripsByteForByte)
{
    const core::CSupport& camp = DefineSupport("CAMP", 1, {{{10.0f, {Needs(kBuil)}}, 50, 2}, {{20.0f, {}}, 80, 3}});
    const core::CProcessing& mill = DefineProcessing("MILL", {{30.0f, {Needs(kBuil)}}});
    const core::CObstacle& rock = DefineObstacle("ROCK", 2, 2, {8.0f, {Needs(kGard)}});
    const core::CFruitTree& apple = DefineFruitTree("APPL", {Needs(kArch)});
    core::CStructure& tall = DefineStructure("TALL", 3, 2, 2, {{5.0f, {Needs(kBuil), Costs(kMt01, 1)}}, {5.0f, {}}});
    EnableStructure(tall);
    PlaceSupport(camp, true, 1);
    PlaceProcessing(mill, false);
    PlaceObstacle(rock, 800, 500);
    PlaceFruitTree(apple, 900, 600);
    for (int i = 0; i < 197; ++i)
        PlaceStructure(*mHouse, 30 * (i % 30), 30 * (i / 30), i % 2 == 0);
    StartMap();
    Workers().HireWorkers(kArch, 20);
    Workers().HireWorkers(kBuil, 20);
    Workers().HireWorkers(kScul, 20);
    Workers().HireWorkers(kGard, 20);
    // Three structures the player builds, each with a builder.
    for (int i = 0; i < 3; ++i) {
        engine::CLevelMapStructure* structure = Build(3, 1000 + 100 * i, 800);
        ASSERT_NE(structure, nullptr);
        EXPECT_EQ(Workers().AssignWorkers(kBuil, structure, 1), 1);
    }
    std::vector<engine::CLevelMapObstacle*> obstacles;
    Map().GetObstacles(&obstacles, true);
    EXPECT_EQ(Workers().AssignWorkers(kGard, obstacles[0], 2), 2);
    std::vector<engine::CLevelMapFruitTree*> trees;
    Map().GetFruitTrees(&trees, true);
    EXPECT_EQ(Workers().AssignWorkersToFruitTree(kArch, trees[0], 1), 1);
    std::vector<engine::CLevelMapPeople*> people;
    std::vector<engine::CLevelMapStructure*> structures;
    Map().GetStructures(&structures, true);
    ASSERT_EQ(structures.size(), 200u);
    Map().PopulateStructure(structures[4], &people, true);
    Map().CreateSkunk()->Setup(nullptr, 10, 10, 160, 40);
    for (int frame = 0; frame < 20; ++frame)
        Frame();

    Profiles().CreateProfile("Ada");
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(Map().Save(buffer));
    const std::string saved = Record("lvlmap", 0);
    ASSERT_NE(saved, "<none>");
    // 2 words, then counts and records of every kind.
    EXPECT_GT(saved.size(), 200u * 40u);

    ASSERT_TRUE(Map().Load(buffer));
    EXPECT_EQ(Map().GetStructures(nullptr, false), 200);
    EXPECT_EQ(Map().GetPeople(nullptr, false), 3);
    EXPECT_EQ(Map().GetSkunks(nullptr, false), 1);
    std::vector<engine::CStructure*> sites;
    EXPECT_EQ(Map().GetSortedStructuresAndObstacles(&sites, true), 201);
    Map().GetStructures(&structures, true);
    EXPECT_EQ(structures[197]->CountWorkersOfType(kBuil, nullptr, false), 1);
    engine::CSerializableBuffer again("checkpoint");
    ASSERT_TRUE(Map().Save(again));
    ExpectSameBytes(Record("lvlmap", 0), saved);
}

TEST_F(LevelMapTest, ADamagedRecordFailsTheLoad)
{
    PlaceStructure(*mHouse, 100, 100, true);
    StartMap();
    Profiles().CreateProfile("Ada");
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(Map().Save(buffer));
    const std::string saved = Record("lvlmap", 0);
    // Layout: 2 reserved words, support count, processing count, structure
    // count, then the structure's base record, its definition id, level id,
    // four flags, efficiency, position, hold count, damage flag and phase.
    const size_t structureCount = 16, definitionId = 20 + 40, phase = definitionId + 29;
    struct TCase {
        const char* name;
        size_t offset;
        int32_t value;
    } cases[] = {
        {"count past the array", structureCount, 201},
        {"negative count", structureCount, -1},
        {"unknown definition", definitionId, static_cast<int32_t>(core::MakeId("XXXX"))},
        // The house has one phase: -1 before work, 1 once built.
        {"phase past the definition's", phase, 2},
        {"phase before the first", phase, -2},
    };
    int32_t builtPhase = 0;
    std::memcpy(&builtPhase, saved.data() + phase, 4);
    ASSERT_EQ(builtPhase, 1);
    for (const TCase& c : cases) {
        std::string damaged = saved;
        std::memcpy(damaged.data() + c.offset, &c.value, 4);
        Store().SetBinary("checkpoint_lvlmap", damaged.data(), static_cast<int>(damaged.size()), 0, false);
        EXPECT_FALSE(Map().Load(buffer)) << c.name;
    }
    for (size_t length : {size_t{0}, size_t{10}, saved.size() - 1}) {
        Store().SetBinary("checkpoint_lvlmap", saved.data(), static_cast<int>(length), 0, false);
        EXPECT_FALSE(Map().Load(buffer)) << length;
    }
}

TEST_F(LevelMapTest, ASupportRecordAtALevelItsDefinitionLacksFailsTheLoad)
{
    const core::CSupport& camp = DefineSupport("CAMP", 1, {{{10.0f, {}}, 50, 2}, {{20.0f, {}}, 80, 3}});
    EnableSupport(camp);
    PlaceSupport(camp, true, 2);
    StartMap();
    Profiles().CreateProfile("Ada");
    engine::CSerializableBuffer buffer("checkpoint");
    ASSERT_TRUE(Map().Save(buffer));
    const std::string saved = Record("lvlmap", 0);
    // Layout: 2 reserved words, support count, then the support's base
    // record, its definition id, level id, three flags and a reserved byte,
    // the next level and its cost, and the level it stands at.
    const size_t levelIndex = 12 + 40 + 8 + 4 + 8;
    int32_t stored = 0;
    std::memcpy(&stored, saved.data() + levelIndex, 4);
    ASSERT_EQ(stored, 1);
    // The camp has two levels: -1 before the first, 1 once both are built.
    for (int32_t level : {1, 0, -1}) {
        std::string record = saved;
        std::memcpy(record.data() + levelIndex, &level, 4);
        Store().SetBinary("checkpoint_lvlmap", record.data(), static_cast<int>(record.size()), 0, false);
        EXPECT_TRUE(Map().Load(buffer)) << level;
    }
    for (int32_t level : {2, -2}) {
        std::string damaged = saved;
        std::memcpy(damaged.data() + levelIndex, &level, 4);
        Store().SetBinary("checkpoint_lvlmap", damaged.data(), static_cast<int>(damaged.size()), 0, false);
        EXPECT_FALSE(Map().Load(buffer)) << level;
    }
}
