// The base of everything that stands on the level map.
#include "game/engine/mapentity.h"

#include "game/engine/gameengine.h"
#include "game/engine/levelmap.h"
#include "game/engine/serializablebuffer.h"

#include <cmath>

namespace engine {

// Holds the ground geometry shared by the entities on the map. RecomputeFootprint projects a
// rectangle measured in tiles onto the turned and sheared map and stores its corners in map
// pixels. The hit and overlap tests read only these stored corners and the top zone, so a move
// shows in them only after the next RecomputeFootprint. Overlap tests cut each shape into two
// triangles and leave the comparison to CLevelMap.
const float CMapEntity::kAngle = -0.1186823770403862f;

namespace {

// These depend on kAngle, which has a constant value defined earlier in this file, so it is ready
// when they are computed at start-up.
const float kCos = std::cos(CMapEntity::kAngle);
const float kSin = std::sin(CMapEntity::kAngle);

// Margins in pixels: the footprint is pulled in from the front and back
// edges and from the sides, and a structure's back edge reaches further.
constexpr float kDepthMargin = 6.0f;
constexpr float kSideMargin = 3.0f;
constexpr float kStructureBackReach = 15.0f;
// The picture's rectangle starts this far above the front edge.
constexpr float kTopZoneLift = 30.0f;

TVec2 Unit(const TVec2& v)
{
    TVec2 unit = v;
    return unit.Normalize();
}

// The two triangles of a footprint moved by the offset, in the order the
// overlap tests use them.
void SplitFootprint(const TVec2 (&corners)[CMapEntity::kCornerCount], const TVec2& offset, TVec2 (&first)[3],
                    TVec2 (&second)[3])
{
    // The two triangles share the diagonal from back right to front left, so together they cover
    // the footprint without a gap.
    const TVec2 backLeft = AddVec2(corners[CMapEntity::kBackLeft], offset);
    const TVec2 frontLeft = AddVec2(corners[CMapEntity::kFrontLeft], offset);
    const TVec2 backRight = AddVec2(corners[CMapEntity::kBackRight], offset);
    const TVec2 frontRight = AddVec2(corners[CMapEntity::kFrontRight], offset);
    first[0] = backLeft;
    first[1] = backRight;
    first[2] = frontLeft;
    second[0] = frontLeft;
    second[1] = backRight;
    second[2] = frontRight;
}

bool FootprintsOverlap(const TVec2 (&mine)[CMapEntity::kCornerCount], const TVec2 (&others)[CMapEntity::kCornerCount],
                       const TVec2& otherOffset)
{
    TVec2 mine1[3], mine2[3], other1[3], other2[3];
    SplitFootprint(mine, TVec2(), mine1, mine2);
    SplitFootprint(others, otherOffset, other1, other2);
    // One intersecting pair out of the four is enough, and the later pairs are then not tested.
    return CLevelMap::TrianglesIntersect(other1, mine1) || CLevelMap::TrianglesIntersect(other1, mine2) ||
           CLevelMap::TrianglesIntersect(other2, mine1) || CLevelMap::TrianglesIntersect(other2, mine2);
}

} // namespace

bool CMapEntity::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mCenterOffset.x);
    buffer.WriteInt(mCenterOffset.y);
    for (const TVec2& corner : mFootprint) {
        buffer.WriteFloat(corner.x);
        buffer.WriteFloat(corner.y);
    }
    return true;
}

bool CMapEntity::Load(CSerializableBuffer& buffer)
{
    // Everything is read into locals first, so a record that ends early leaves the entity's offset
    // and corners as they were.
    TPoint offset;
    TVec2 corners[kCornerCount];
    bool ok = buffer.ReadInt(offset.x) && buffer.ReadInt(offset.y);
    for (TVec2& corner : corners)
        ok = ok && buffer.ReadFloat(corner.x) && buffer.ReadFloat(corner.y);
    if (!ok)
        return false;
    mCenterOffset = offset;
    for (int i = 0; i < kCornerCount; ++i)
        mFootprint[i] = corners[i];
    return true;
}

TVec2 CMapEntity::Project(const TVec2& origin, float across, float depth)
{
    // A rotation by kAngle, whose sine is negative: 100 pixels across from the origin add about 99
    // to x and 12 to y. A negative depth leads towards the back, to smaller y.
    return TVec2(origin.x + across * kCos + depth * kSin, origin.y + depth * kCos - across * kSin);
}

void CMapEntity::RecomputeFootprint()
{
    const TPoint position = GetPosition();
    const TVec2 origin(static_cast<float>(position.x), static_cast<float>(position.y));
    const float width = GetSizeX() * kTileWidth;
    const float depth = GetSizeY() * kTileDepth;
    const float shear = depth * kShear;

    TVec2& backLeft = mFootprint[kBackLeft];
    TVec2& frontLeft = mFootprint[kFrontLeft];
    TVec2& backRight = mFootprint[kBackRight];
    TVec2& frontRight = mFootprint[kFrontRight];
    // The back edge is shifted sideways by the shear before the rotation. For an entity one tile
    // deep at (0, 0) the shear is about 6.6 pixels, and this corner starts near (10, -28).
    backLeft = Project(origin, shear, -depth);
    frontLeft = Project(origin, 0.0f, 0.0f);
    backRight = Project(origin, shear + width, -depth);
    frontRight = Project(origin, width, 0.0f);

    // Both directions are taken before any corner moves and serve all four corners, so the
    // opposite edges stay parallel.
    const TVec2 back = Unit(SubVec2(backLeft, frontLeft));
    const TVec2 left = Unit(SubVec2(backLeft, backRight));
    const TVec2 depthMargin = ScaleVec2(back, kDepthMargin);
    const TVec2 sideMargin = ScaleVec2(left, kSideMargin);
    backLeft += depthMargin;
    frontLeft -= depthMargin;
    backRight += depthMargin;
    frontRight -= depthMargin;
    backLeft += sideMargin;
    frontLeft += sideMargin;
    backRight -= sideMargin;
    frontRight -= sideMargin;

    // Measured after the margins but before a structure's extra reach at the back, so that reach
    // does not shift the centre on which windows are placed.
    const TVec2 half = ScaleVec2(SubVec2(backRight, frontLeft), 0.5f);
    mCenterOffset.x = static_cast<int32_t>(half.x);
    mCenterOffset.y = static_cast<int32_t>(half.y);

    if (IsKind(kStructure)) {
        const TVec2 reach = ScaleVec2(back, kStructureBackReach);
        backLeft += reach;
        backRight += reach;
    }

    // Comes last because it uses the final corners. With the front-right corner at y 400 and a
    // registration y of 80, the top lies at 290. The zone is upright, not sheared: it runs from
    // the front-left x to the back-right x.
    const float top = frontRight.y - kTopZoneLift - static_cast<float>(GetRegY());
    mTopZone[0] = TVec2(frontLeft.x, top);
    mTopZone[1] = TVec2(frontLeft.x, backRight.y);
    mTopZone[2] = TVec2(backRight.x, top);
}

TVec2 CMapEntity::GetRandomPoint() const
{
    TRandom& random = GetGameEngine().GetRandom();
    const float u = random.RandomFloat();
    const float v = random.RandomFloat();
    const float across = u * GetSizeX() * kTileWidth;
    const float depth = v * GetSizeY() * kTileDepth;
    const TPoint position = GetPosition();
    // Uses the same shear and projection as RecomputeFootprint, but starts from the current
    // position and not from the stored corners. Half-way into a depth of two tiles the point lies
    // 29 pixels back and about 6.6 sideways before the rotation.
    const TVec2 point = Project(TVec2(static_cast<float>(position.x), static_cast<float>(position.y)),
                                depth * kShear + across, -depth);
    return TVec2(std::trunc(point.x), std::trunc(point.y));
}

bool CMapEntity::HitTest(const TVec2& point) const
{
    // Turns the point test into a ray test: the footprint lies at z 0 and the ray starts at z -1,
    // straight above the point, and runs through the plane. The distance and hit position are
    // required outputs that are not used.
    const TVec3 origin(point, -1.0f);
    const TVec3 direction(0.0f, 0.0f, 1.0f);
    const TVec3 backLeft(mFootprint[kBackLeft], 0.0f);
    const TVec3 frontLeft(mFootprint[kFrontLeft], 0.0f);
    const TVec3 backRight(mFootprint[kBackRight], 0.0f);
    const TVec3 frontRight(mFootprint[kFrontRight], 0.0f);
    float t;
    TVec3 hit;
    return IntersectRayTriangle(origin, direction, backLeft, backRight, frontRight, t, hit) ||
           IntersectRayTriangle(origin, direction, backLeft, frontRight, frontLeft, t, hit);
}

bool CMapEntity::OverlapsAt(const CMapEntity& other, const TPoint& position) const
{
    const TPoint at = other.GetPosition();
    // The other entity's stored corners belong to where it stands now, so only the difference is
    // applied: standing at (100, 50) and tried at (130, 50), it is shifted by (30, 0). Nothing is
    // moved, and only the ground is compared, even for the skunk.
    const TVec2 offset(static_cast<float>(position.x - at.x), static_cast<float>(position.y - at.y));
    return FootprintsOverlap(mFootprint, other.mFootprint, offset);
}

bool CMapEntity::Overlaps(const CMapEntity& other) const
{
    if (FootprintsOverlap(mFootprint, other.mFootprint, TVec2()))
        return true;
    // Only the argument is asked for its kind, so the test is not symmetric: called on the skunk
    // with a building as the argument, it skips the picture.
    if (!other.IsKind(kSkunk))
        return false;
    TVec2 skunk1[3], skunk2[3];
    SplitFootprint(other.mFootprint, TVec2(), skunk1, skunk2);
    const TVec2 upper[3] = {mTopZone[0], mTopZone[2], mTopZone[1]};
    // The back-right corner completes the rectangle, since it has the x of C and the y of B. That
    // holds only while the zone and the footprint come from the same RecomputeFootprint.
    const TVec2 lower[3] = {mTopZone[1], mTopZone[2], mFootprint[kBackRight]};
    return CLevelMap::TrianglesIntersect(upper, skunk1) || CLevelMap::TrianglesIntersect(upper, skunk2) ||
           CLevelMap::TrianglesIntersect(lower, skunk1) || CLevelMap::TrianglesIntersect(lower, skunk2);
}

} // namespace engine
