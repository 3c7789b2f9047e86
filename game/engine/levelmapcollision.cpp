// The map's placement and collision tests. They walk the entity lists and
// the few grid cells under a footprint, allocate nothing and stop at the
// first hit.
#include "game/engine/levelmap.h"
#include "game/engine/levelskunk.h"

#include <cmath>

namespace engine {

namespace {

// Walkers whose centres are closer than this many pixels (squared) block
// each other.
constexpr int64_t kWalkerSpacingSquared = 10000;
// The area the skunk keeps to.
constexpr int32_t kWalkerAreaWidth = 800;
constexpr int32_t kWalkerAreaHeight = 600;

// The result is halfway between the two opposite corners: back left (10, 20) and front right (50,
// 40) give (30, 30). The casts drop the fraction toward zero.
TPoint CenterOf(const CMapEntity& entity)
{
    const TVec2& backLeft = entity.mFootprint[CMapEntity::kBackLeft];
    const TVec2& frontRight = entity.mFootprint[CMapEntity::kFrontRight];
    const TVec2 center = AddVec2(backLeft, ScaleVec2(SubVec2(frontRight, backLeft), 0.5f));
    return TPoint{static_cast<int32_t>(center.x), static_cast<int32_t>(center.y)};
}

// One edge of the first triangle against the edges of the second, in the
// projection onto the ground plane. Touching end points count.
bool EdgeCrossesTriangle(const TVec2& v0, const TVec2& v1, const CLevelMap::TTriangle& u)
{
    const float ax = v1.x - v0.x;
    const float ay = v1.y - v0.y;
    for (int i = 0; i < 3; ++i) {
        const TVec2& u0 = u[i];
        const TVec2& u1 = u[(i + 1) % 3];
        const float bx = u0.x - u1.x;
        const float by = u0.y - u1.y;
        const float cx = v0.x - u0.x;
        const float cy = v0.y - u0.y;
        // Here f is the determinant of the two edges, while d / f and e / f tell how far along the
        // v edge and the u edge they meet. Both must lie in 0 to 1, tested without dividing, hence
        // the separate branches for each sign of f. With v from (0, 0) to (4, 0) and u from (2,
        // -1) to (2, 3), f is 16, d is 8 and e is 4: a hit halfway along v and a quarter along u.
        // Parallel edges give f = 0 and never count.
        const float f = ay * bx - ax * by;
        const float d = by * cx - bx * cy;
        if ((f > 0.0f && d >= 0.0f && d <= f) || (f < 0.0f && d <= 0.0f && d >= f)) {
            const float e = ax * cy - ay * cx;
            if (f > 0.0f) {
                if (e >= 0.0f && e <= f)
                    return true;
            } else if (e <= 0.0f && e >= f) {
                return true;
            }
        }
    }
    return false;
}

// Whether the point lies strictly inside the triangle.
bool PointInTriangle(const TVec2& p, const CLevelMap::TTriangle& u)
{
    float side[3];
    for (int i = 0; i < 3; ++i) {
        const TVec2& u0 = u[i];
        const TVec2& u1 = u[(i + 1) % 3];
        const float a = u1.y - u0.y;
        const float b = -(u1.x - u0.x);
        const float c = -a * u0.x - b * u0.y;
        side[i] = a * p.x + b * p.y + c;
    }
    // Each value tells by its sign on which side of an edge the point lies, so equal signs mean
    // inside for either winding. For (0, 0), (4, 0), (0, 4) and the point (1, 1) they are -4, -8
    // and -4. A point on an edge yields zero and is outside.
    return side[0] * side[1] > 0.0f && side[0] * side[2] > 0.0f;
}

} // namespace

bool CLevelMap::TrianglesIntersect(const TTriangle& first, const TTriangle& second)
{
    // Both triangles lie in the ground plane, so the plane test of the
    // general triangle intersection always falls through to its coplanar
    // case: edge crossings, then one triangle inside the other. A first
    // triangle without area has no normal to project along and meets
    // nothing.
    const float normal = (first[1].x - first[0].x) * (first[2].y - first[0].y) -
                         (first[1].y - first[0].y) * (first[2].x - first[0].x);
    if (normal == 0.0f)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (EdgeCrossesTriangle(first[i], first[(i + 1) % 3], second))
            return true;
    }
    // With no edges crossing, the triangles are either apart or one holds the other whole, so one
    // corner of each is enough to decide.
    return PointInTriangle(first[0], second) || PointInTriangle(second[0], first);
}

// A null position tests the candidate through Overlaps, without a position; otherwise the position
// goes to OverlapsAt. The candidate itself is skipped, so an entity already in the list does not
// block itself.
bool CLevelMap::IsBlockedByStructures(const CMapEntity& candidate, const TPoint* position) const
{
    for (const CStructure* entity : mStructuresAndObstacles) {
        if (entity == &candidate)
            continue;
        if (entity->IsKind(CMapEntity::kObstacle) && entity->IsComplete())
            continue;
        // The chateau type blocks in any state. Others block once active or complete, so a site
        // that is neither leaves its ground free.
        const bool blocks = entity->IsStructureType(CLevelMapStructure::kChateauType) || entity->IsActive() ||
                            entity->IsComplete();
        if (!blocks)
            continue;
        if (position ? entity->OverlapsAt(candidate, *position) : entity->Overlaps(candidate))
            return true;
    }
    return false;
}

// Ripeness plays no part: a harvested tree blocks like a ripe one.
bool CLevelMap::IsBlockedByFruitTrees(const CMapEntity& candidate, const TPoint* position) const
{
    for (const CLevelMapFruitTree* tree : mFruitTreeList) {
        if (position ? tree->OverlapsAt(candidate, *position) : tree->Overlaps(candidate))
            return true;
    }
    return false;
}

bool CLevelMap::IsFootprintBlocked(const CMapEntity& candidate, const TPoint& position) const
{
    if (IsBlockedByStructures(candidate, &position))
        return true;
    for (const CLevelMapSkunk* skunk : mSkunkList) {
        // A skunk after Reset has no owner, so the null test must come before IsPresent.
        if (skunk->mOwner && skunk->mOwner->IsPresent() && skunk->OverlapsAt(candidate, position))
            return true;
    }
    return IsBlockedByFruitTrees(candidate, &position) || IsGridBlocked(candidate, position);
}

// The position reaches only the grid test. Spacing, structures and trees are judged by the
// candidate's footprint as it stands.
bool CLevelMap::IsPositionBlocked(const CMapEntity& candidate, const TPoint& position) const
{
    const TPoint center = CenterOf(candidate);
    for (const CLevelMapPeople* person : mPeopleList) {
        // Setup leaves the state at 0, so a person keeps nobody away until the state is set.
        if (person == &candidate || person->mState == 0)
            continue;
        const TPoint other = CenterOf(*person);
        // Widening comes before the subtraction and the squares: a distance of 50000 squares to
        // 2.5 billion, too much for 32 bits. The limit itself is allowed: offsets 60 and 80 make
        // exactly 10000 and do not block, 60 and 79 make 9841 and do.
        const int64_t dx = static_cast<int64_t>(other.x) - center.x;
        const int64_t dy = static_cast<int64_t>(other.y) - center.y;
        if (dx * dx + dy * dy < kWalkerSpacingSquared)
            return true;
    }
    return IsBlockedByStructures(candidate, nullptr) || IsBlockedByFruitTrees(candidate, nullptr) ||
           IsGridBlocked(candidate, position);
}

bool CLevelMap::TestWalkerPosition(const CMapEntity& candidate, const TPoint& position) const
{
    const TPoint at = candidate.GetPosition();
    // Being outside the area counts as blocked. The borders belong to it: x = 800 passes, 801 does
    // not.
    if (at.x < 0 || at.x > kWalkerAreaWidth || at.y < 0 || at.y > kWalkerAreaHeight)
        return true;
    return IsBlockedByStructures(candidate, nullptr) || IsBlockedByFruitTrees(candidate, nullptr) ||
           IsGridBlocked(candidate, position);
}

bool CLevelMap::IsGridBlocked(const CMapEntity& candidate, const TPoint& position) const
{
    int column0, row0;
    MapToCell(static_cast<float>(position.x), static_cast<float>(position.y), column0, row0);
    const int width = static_cast<int>(std::ceil(candidate.GetSizeX()));
    const int height = static_cast<int>(std::ceil(candidate.GetSizeY()));

    const TPoint at = candidate.GetPosition();
    // The stored corners belong to the candidate's current position, so they are shifted by the
    // difference. Standing at (100, 50) and tested at (130, 40), the offset is (30, -10). A
    // footprint out of step with the position would spoil the test.
    const TVec2 offset(static_cast<float>(position.x - at.x), static_cast<float>(position.y - at.y));
    const TVec2 backLeft = AddVec2(candidate.mFootprint[CMapEntity::kBackLeft], offset);
    const TVec2 frontLeft = AddVec2(candidate.mFootprint[CMapEntity::kFrontLeft], offset);
    const TVec2 backRight = AddVec2(candidate.mFootprint[CMapEntity::kBackRight], offset);
    const TVec2 frontRight = AddVec2(candidate.mFootprint[CMapEntity::kFrontRight], offset);
    const TTriangle t1 = {backLeft, backRight, frontLeft};
    const TTriangle t2 = {frontRight, frontLeft, backRight};

    // Both loops include their end, which takes in a footprint starting part way into a cell. A
    // size of 2 by 3 from cell (5, 7) visits columns 5 to 7 and rows 7 down to 4, twelve cells.
    for (int column = column0; column <= column0 + width; ++column) {
        for (int row = row0; row >= row0 - height; --row) {
            // This must precede GetCell to keep the indices in range. Leaving the grid blocks, so
            // a candidate two cells wide needs a first column of at most kGridSize - 3.
            if (column < 0 || column >= kGridSize || row < 0 || row >= kGridSize)
                return true;
            if (!(GetCell(column, row) & kGroundBlocked))
                continue;
            const TVec2 p = CellToMap(column, row);
            const TVec2 q = CellToMap(column + 1, row);
            const TVec2 r = CellToMap(column + 1, row - 1);
            const TVec2 s = CellToMap(column, row - 1);
            const TTriangle u1 = {s, r, p};
            const TTriangle u2 = {q, p, r};
            // Footprint and cell are each cut into two triangles along a diagonal, so all four
            // pairs are needed to cover the whole of both.
            if (TrianglesIntersect(t1, u1) || TrianglesIntersect(t2, u2) || TrianglesIntersect(t1, u2) ||
                TrianglesIntersect(t2, u1))
                return true;
        }
    }
    return false;
}

} // namespace engine
