// Footprint geometry of the map entities: projection, margins, the
// structures' deeper back edge, the picture zone the skunk collides with,
// random points, and the triangle test every overlap rests on.
#include "tests/game/engine/mapfixture.h"

#include <cmath>

namespace {

using engine::CLevelMap;
using engine::CMapEntity;

// The footprint worked out independently in double precision: projected
// corners, then the margins along the back and left directions.
struct TExpectedFootprint {
    // Corners run back left, front left, back right, front right, the same order as the entity's
    // mFootprint, so index i compares like with like.
    double x[4];
    double y[4];
};

// The position is the front left corner before margins. Sizes are in tiles of 36 by 29 pixels and
// may be fractional.
TExpectedFootprint ExpectFootprint(double px, double py, double tilesX, double tilesY, bool structure)
{
    const double angle = static_cast<double>(-0.1186823770403862f);
    const double c = std::cos(angle), s = std::sin(angle);
    const double w = tilesX * 36.0, d = tilesY * 29.0, h = d * 0.22719441;
    // Depth counts upwards, hence the negative y. The back edge is sheared right by h: 2 by 3
    // tiles give w = 72, d = 87 and h of about 19.8, so the back left corner starts at (19.8, -87)
    // before the rotation.
    const double local[4][2] = {{h, -d}, {0.0, 0.0}, {h + w, -d}, {w, 0.0}};
    TExpectedFootprint result;
    for (int i = 0; i < 4; ++i) {
        result.x[i] = px + local[i][0] * c + local[i][1] * s;
        result.y[i] = py + local[i][1] * c - local[i][0] * s;
    }
    // Both directions must be taken from the bare corners and scaled to length one before any
    // corner moves; the margins below are then true pixel distances along the slanted edges.
    double backX = result.x[0] - result.x[1], backY = result.y[0] - result.y[1];
    double length = std::hypot(backX, backY);
    backX /= length;
    backY /= length;
    double leftX = result.x[0] - result.x[2], leftY = result.y[0] - result.y[2];
    length = std::hypot(leftX, leftY);
    leftX /= length;
    leftY /= length;
    // Back corners go 6 pixels back and front corners 6 forward, left corners 3 left and right
    // corners 3 right. The footprint thus grows by 12 along its depth and 6 along its width.
    const double depthSign[4] = {6.0, -6.0, 6.0, -6.0};
    const double sideSign[4] = {3.0, 3.0, -3.0, -3.0};
    for (int i = 0; i < 4; ++i) {
        result.x[i] += depthSign[i] * backX + sideSign[i] * leftX;
        result.y[i] += depthSign[i] * backY + sideSign[i] * leftY;
    }
    // Only the two back corners move, ending 21 pixels behind the projected edge: the common 6
    // plus these 15.
    if (structure) {
        for (int i : {0, 2}) {
            result.x[i] += 15.0 * backX;
            result.y[i] += 15.0 * backY;
        }
    }
    return result;
}

class MapEntityTest : public TLevelMapTest {};

} // namespace

TEST_F(MapEntityTest, FootprintCornersFollowTheProjectionAndMargins)
{
    // Sizes here are pixels: one tile, two by three tiles, and a size that is no whole number of
    // tiles at a partly negative position.
    struct TCase {
        float width, depth;
        int32_t x, y;
    } cases[] = {{36.0f, 29.0f, 400, 300}, {72.0f, 87.0f, 250, 520}, {160.0f, 40.0f, -30, 12}};
    for (const TCase& c : cases) {
        engine::CLevelMapPeople walker;
        walker.Setup(nullptr, c.x, c.y, c.width, c.depth);
        const TExpectedFootprint expected = ExpectFootprint(c.x, c.y, c.width / 36.0, c.depth / 29.0, false);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(walker.mFootprint[i].x, expected.x[i], 1e-3) << c.width << " corner " << i;
            EXPECT_NEAR(walker.mFootprint[i].y, expected.y[i], 1e-3) << c.width << " corner " << i;
        }
        // The offset is half the diagonal from front left to back right, margins included, cut
        // towards zero rather than rounded. For the one-tile case the half is about (27.9, -17.2),
        // which gives (27, -17).
        EXPECT_EQ(walker.mCenterOffset.x, static_cast<int32_t>((expected.x[2] - expected.x[1]) / 2)) << c.width;
        EXPECT_EQ(walker.mCenterOffset.y, static_cast<int32_t>((expected.y[2] - expected.y[1]) / 2)) << c.width;
    }
}

TEST_F(MapEntityTest, StructuresReachFifteenPixelsFurtherBackThanObstacles)
{
    const core::CStructure& house = DefineStructure("HOUS", 2, 2, 3, {{5.0f, {}}});
    const core::CObstacle& rock = DefineObstacle("ROCK", 2, 3, {5.0f, {}});
    PlaceObstacle(rock, 300, 400);
    EnableStructure(house);
    StartMap();
    engine::CLevelMapStructure* structure = Map().PrepareStructure(2);
    ASSERT_NE(structure, nullptr);
    structure->SetPosition(TPoint{300, 400});
    // The corners are absolute map positions, so they are recomputed once the position is set.
    structure->RecomputeFootprint();
    std::vector<engine::CLevelMapObstacle*> obstacles;
    ASSERT_EQ(Map().GetObstacles(&obstacles, true), 1);

    const TExpectedFootprint expected = ExpectFootprint(300, 400, 2, 3, true);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(structure->mFootprint[i].x, expected.x[i], 1e-3) << i;
        EXPECT_NEAR(structure->mFootprint[i].y, expected.y[i], 1e-3) << i;
    }
    for (int i = 0; i < 4; ++i) {
        // Rock and house share position and tile size, so projection and common margins cancel
        // out. What remains is the extra reach: 15 at the back corners, nothing at the front.
        const TVec2 shift = SubVec2(structure->mFootprint[i], obstacles[0]->mFootprint[i]);
        const bool back = i == CMapEntity::kBackLeft || i == CMapEntity::kBackRight;
        EXPECT_NEAR(shift.Length(), back ? 15.0f : 0.0f, 1e-3) << i;
    }
}

TEST_F(MapEntityTest, TrianglesOverlapWhenTheyCrossOrTouch)
{
    using TTriangle = CLevelMap::TTriangle;
    const TTriangle unit = {TVec2(0, 0), TVec2(10, 0), TVec2(0, 10)};
    // The long edge of the unit triangle is x + y = 10. Thus (5, 5) touches it, while "beside"
    // starts at a sum of 12 and misses although the bounding boxes overlap. "inside" and "around"
    // have no crossing edges, so comparing edges alone would not find them.
    struct TCase {
        const char* name;
        TTriangle other;
        bool overlap;
    } cases[] = {
        {"crossing", {TVec2(5, -5), TVec2(5, 5), TVec2(15, 0)}, true},
        {"shared edge", {TVec2(10, 0), TVec2(0, 10), TVec2(10, 10)}, true},
        {"touching corner", {TVec2(10, 0), TVec2(20, 0), TVec2(20, 10)}, true},
        {"vertex on edge", {TVec2(5, 5), TVec2(15, 5), TVec2(15, 15)}, true},
        {"inside", {TVec2(1, 1), TVec2(3, 1), TVec2(1, 3)}, true},
        {"around", {TVec2(-10, -10), TVec2(40, -10), TVec2(-10, 40)}, true},
        {"a hair apart", {TVec2(10.01f, 0), TVec2(20, 0), TVec2(20, 10)}, false},
        {"beside", {TVec2(6, 6), TVec2(16, 6), TVec2(6, 16)}, false},
        {"far", {TVec2(100, 100), TVec2(110, 100), TVec2(100, 110)}, false},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(CLevelMap::TrianglesIntersect(unit, c.other), c.overlap) << c.name;
        // The answer must not depend on argument order; swapping also turns containment round.
        EXPECT_EQ(CLevelMap::TrianglesIntersect(c.other, unit), c.overlap) << c.name << " swapped";
    }
    // A triangle without area meets nothing.
    const TTriangle point = {TVec2(2, 2), TVec2(2, 2), TVec2(2, 2)};
    // The point lies inside the unit triangle, so this pins the rule for zero area, not mere
    // distance.
    EXPECT_FALSE(CLevelMap::TrianglesIntersect(point, unit));
}

TEST_F(MapEntityTest, OverlapsAtMovesTheOtherEntityAndFarWalkersHitNothing)
{
    engine::CLevelMapPeople a, b, idle;
    a.Setup(nullptr, 400, 300, 72, 58);
    b.Setup(nullptr, 100, 100, 72, 58);
    EXPECT_FALSE(a.Overlaps(b));
    // The point stands in for b's own position, (100, 100), where the two do not meet.
    EXPECT_TRUE(a.OverlapsAt(b, TPoint{400, 300}));
    EXPECT_TRUE(a.OverlapsAt(b, TPoint{430, 290}));
    EXPECT_FALSE(a.OverlapsAt(b, TPoint{600, 300}));
    // A reset walker waits far off the map.
    EXPECT_FALSE(a.Overlaps(idle));
    EXPECT_FALSE(idle.Overlaps(a));
    EXPECT_TRUE(a.HitTest(TVec2(430, 290)));
    EXPECT_FALSE(a.HitTest(TVec2(600, 300)));
}

TEST_F(MapEntityTest, TheSkunkAloneHitsThePictureAboveAStructure)
{
    core::CStructure& tower = DefineStructure("TOWR", 2, 2, 2, {{5.0f, {}}});
    // The skunk will stand 100 pixels above the tower's position, less than the 120 set here.
    tower.mRegistrationY = 120;
    EnableStructure(tower);
    StartMap();
    engine::CLevelMapStructure* structure = Build(2, 400, 400);
    ASSERT_NE(structure, nullptr);
    // Well above the footprint's back edge, inside the picture.
    engine::CLevelMapSkunk* skunk = Map().CreateSkunk();
    skunk->Setup(nullptr, 400, 300, engine::CLevelMapSkunk::kWidth, engine::CLevelMapSkunk::kDepth);
    engine::CLevelMapPeople person;
    // Same place and size as the skunk, so a different result can only come from the kind of
    // entity.
    person.Setup(nullptr, 400, 300, engine::CLevelMapSkunk::kWidth, engine::CLevelMapSkunk::kDepth);

    // Setup takes pixels, but the size getters answer in tiles, here about 4.44 by 1.38.
    EXPECT_NEAR(skunk->GetSizeX(), 160.0f / 36.0f, 1e-6);
    EXPECT_NEAR(skunk->GetSizeY(), 40.0f / 29.0f, 1e-6);
    EXPECT_TRUE(structure->Overlaps(*skunk));
    EXPECT_FALSE(structure->Overlaps(person));
    // Away, it hits nothing.
    skunk->Setup(nullptr, engine::CLevelMapSkunk::kAwayPosition, engine::CLevelMapSkunk::kAwayPosition, 160, 40);
    EXPECT_FALSE(structure->Overlaps(*skunk));
}

TEST_F(MapEntityTest, RandomPointsAreWholePixelsOnTheFootprint)
{
    engine::CLevelMapPeople walker;
    walker.Setup(nullptr, 320, 240, 108, 87);
    const double angle = static_cast<double>(-0.1186823770403862f);
    const double c = std::cos(angle), s = std::sin(angle);
    for (int draw = 0; draw < 500; ++draw) {
        const TVec2 point = walker.GetRandomPoint();
        ASSERT_EQ(point.x, std::trunc(point.x));
        ASSERT_EQ(point.y, std::trunc(point.y));
        // Back into the footprint's own axes: depth, then across less the
        // shear; truncation moves a point by less than a pixel.
        const double dx = point.x - 320.0, dy = point.y - 240.0;
        // This undoes the rotation; the shear is then removed in proportion to depth, leaving a
        // plain 108 by 87 rectangle.
        const double across = dx * c - dy * s;
        const double depth = -(dx * s + dy * c);
        const double straight = across - depth * 0.22719441;
        // Truncation shifts each axis by less than one pixel, which rotation and shear can turn
        // into at most about 1.45, so 1.5 suffices. It is also less than the 3 and 6 pixel
        // margins, so points spread over the margins would fail.
        EXPECT_GE(depth, -1.5);
        EXPECT_LE(depth, 87.0 + 1.5);
        EXPECT_GE(straight, -1.5);
        EXPECT_LE(straight, 108.0 + 1.5);
    }
}

TEST_F(MapEntityTest, WorkerContributionsByColumn)
{
    using engine::CStructure;
    const float e = 0.8f;
    // The first three workers add 1, 0.5 and 0.25 times the efficiency in every column. From the
    // fourth on, building adds another 0.25 times it, while processing adds a flat 12.5 and
    // obstacles a flat 0.25, both independent of efficiency. Four workers at 0.8 give 1.6, 13.9
    // and 1.65.
    struct TCase {
        int count;
        float building, processing, obstacle;
    } cases[] = {
        {0, 0.0f, 0.0f, 0.0f},
        {1, e, e, e},
        {2, 1.5f * e, 1.5f * e, 1.5f * e},
        {3, 1.75f * e, 1.75f * e, 1.75f * e},
        {4, 2.0f * e, 12.5f + 1.75f * e, 0.25f + 1.75f * e},
        {5, 2.25f * e, 25.0f + 1.75f * e, 0.5f + 1.75f * e},
    };
    for (const TCase& c : cases) {
        EXPECT_FLOAT_EQ(CStructure::WorkerContribution(CStructure::kBuildingColumn, c.count, e), c.building) << c.count;
        EXPECT_FLOAT_EQ(CStructure::WorkerContribution(CStructure::kProcessingColumn, c.count, e), c.processing)
            << c.count;
        EXPECT_FLOAT_EQ(CStructure::WorkerContribution(CStructure::kObstacleColumn, c.count, e), c.obstacle) << c.count;
    }
}
