// A person strolling near a structure.
#include "game/engine/levelmappeople.h"

#include "game/engine/levelmap.h"

namespace engine {

void CLevelMapPeople::Setup(CMapEntity* owner, int32_t x, int32_t y, float width, float depth)
{
    mOwner = owner;
    mPosition = TPoint{x, y};
    mSizeX = width / kTileWidth;
    mSizeY = depth / kTileDepth;
    mState = 0;
    RecomputeFootprint();
}

void CLevelMapPeople::Reset()
{
    mSizeX = 1.0f;
    mSizeY = 1.0f;
    mOwner = nullptr;
    mPosition = TPoint{CLevelMap::kFarAway, CLevelMap::kFarAway};
    RecomputeFootprint();
}

} // namespace engine
