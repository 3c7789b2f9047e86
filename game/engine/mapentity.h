#pragma once
// Everything that stands on the level map: a kind, a position in map pixels
// and a footprint, the ground parallelogram the entity covers, projected
// onto the map and shrunk by safety margins. Placement, picking and the
// walkers' collisions all work on the four stored footprint corners.
#include "core/platform/rect.h"
#include "core/platform/vec.h"
#include "core/windows/window.h"
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace engine {

class CMapEntity : public CGameEngineComponent {
public:
    enum EKind {
        kSupport = 1,
        kProcessing = 2,
        kStructure = 3,
        kObstacle = 4,
        kFruitTree = 5,
        kPeople = 6,
        kSkunk = 7,
    };
    // Footprint corners, in this order.
    enum ECorner { kBackLeft, kFrontLeft, kBackRight, kFrontRight, kCornerCount };

    // The map is drawn in a projection turned by this angle and sheared by
    // this factor; a tile is this many pixels across and deep.
    static const float kAngle;
    static constexpr float kShear = 0.22719441f;
    static constexpr float kTileWidth = 36.0f;
    static constexpr float kTileDepth = 29.0f;

    // The base record: centre offset and the four corners (40 bytes). The
    // top zone is rebuilt by the next RecomputeFootprint.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    virtual int GetKind() const = 0;
    // An entity of no group and no definition type answers false to these.
    virtual bool IsInGroup(int32_t) const { return false; }
    virtual bool IsFruitTreeType(int32_t) const { return false; }
    virtual bool IsObstacleType(int32_t) const { return false; }
    virtual bool IsStructureType(int32_t) const { return false; }
    virtual bool IsProcessingType(int32_t) const { return false; }
    virtual bool IsSupportType(int32_t) const { return false; }
    virtual bool IsKind(int kind) const { return kind == GetKind(); }
    // The front-left corner before margins, in map pixels.
    virtual TPoint GetPosition() const = 0;
    // Footprint size in tiles.
    virtual float GetSizeX() const = 0;
    virtual float GetSizeY() const = 0;
    // The picture's registration point.
    virtual int32_t GetRegX() const = 0;
    virtual int32_t GetRegY() const = 0;
    virtual TRect GetImageRect() const = 0;
    // A whole-pixel point of the footprint before margins, drawn from the
    // engine's generator.
    virtual TVec2 GetRandomPoint() const;
    // Whether the map point lies on the footprint.
    virtual bool HitTest(const TVec2& point) const;
    // Whether the other entity, moved to the position, overlaps this one.
    virtual bool OverlapsAt(const CMapEntity& other, const TPoint& position) const;
    // Whether the other entity overlaps this one where it stands; the skunk
    // also hits the picture standing above the footprint.
    virtual bool Overlaps(const CMapEntity& other) const;
    // Rebuilds footprint, centre offset and top zone from the position and
    // size; after every placement or move.
    virtual void RecomputeFootprint();

    // A point given in the footprint's own axes, projected onto the map
    // relative to the origin.
    static TVec2 Project(const TVec2& origin, float across, float depth);

    // Half the diagonal from the front-left to the back-right corner:
    // screens centre their windows on the entity with it.
    TPoint mCenterOffset;
    TVec2 mFootprint[kCornerCount];
    // The corners A, B, C of the rectangle standing for the picture above
    // the footprint.
    TVec2 mTopZone[3];
};

} // namespace engine
