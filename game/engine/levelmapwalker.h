#pragma once
// What the people and the skunk share on the level map: a walker the level
// view moves about, whose footprint is a rectangle of given pixel size at
// its position, with no picture of its own.
#include "game/engine/mapentity.h"

namespace engine {

class CLevelMapWalker : public CMapEntity {
public:
    TPoint GetPosition() const override { return mPosition; }
    float GetSizeX() const override { return mSizeX; }
    float GetSizeY() const override { return mSizeY; }
    int32_t GetRegX() const override { return 0; }
    int32_t GetRegY() const override { return 0; }
    TRect GetImageRect() const override { return TRect{0, 0, 0, 0}; }
    void SetPosition(const TPoint& position) { mPosition = position; }

    TPoint mPosition;
    float mSizeX = 1.0f;
    float mSizeY = 1.0f;

protected:
    // At the position with a footprint of the given pixel size.
    void Place(int32_t x, int32_t y, float width, float depth);
    // Far off the map, one tile large.
    void Park();
};

} // namespace engine
