// The skunk wandering over the estate.
#include "game/engine/levelmapskunk.h"

namespace engine {

void CLevelMapSkunk::Setup(const CLevelSkunk* owner, int32_t x, int32_t y, float width, float depth)
{
    mOwner = owner;
    Place(x, y, width, depth);
}

void CLevelMapSkunk::Reset()
{
    mOwner = nullptr;
    Park();
}

} // namespace engine
