// The skunk wandering over the estate.
#include "game/engine/levelmapskunk.h"

#include "game/engine/levelmap.h"

namespace engine {

void CLevelMapSkunk::Setup(const CLevelSkunk* owner, int32_t x, int32_t y, float width, float depth)
{
    mOwner = owner;
    mPosition = TPoint{x, y};
    mSizeX = width / kTileWidth;
    mSizeY = depth / kTileDepth;
    RecomputeFootprint();
}

void CLevelMapSkunk::Reset()
{
    mSizeX = 1.0f;
    mSizeY = 1.0f;
    mOwner = nullptr;
    mPosition = TPoint{CLevelMap::kFarAway, CLevelMap::kFarAway};
    RecomputeFootprint();
}

} // namespace engine
