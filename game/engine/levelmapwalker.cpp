// The footprint the people and the skunk share.
#include "game/engine/levelmapwalker.h"

#include "game/engine/levelmap.h"

namespace engine {

void CLevelMapWalker::Place(int32_t x, int32_t y, float width, float depth)
{
    mPosition = TPoint{x, y};
    mSizeX = width / kTileWidth;
    mSizeY = depth / kTileDepth;
    RecomputeFootprint();
}

void CLevelMapWalker::Park()
{
    mSizeX = 1.0f;
    mSizeY = 1.0f;
    mPosition = TPoint{CLevelMap::kFarAway, CLevelMap::kFarAway};
    RecomputeFootprint();
}

} // namespace engine
