// A person strolling near a structure.
#include "game/engine/levelmappeople.h"

namespace engine {

void CLevelMapPeople::Setup(CMapEntity* owner, int32_t x, int32_t y, float width, float depth)
{
    mOwner = owner;
    mState = 0;
    Place(x, y, width, depth);
}

void CLevelMapPeople::Reset()
{
    mOwner = nullptr;
    Park();
}

} // namespace engine
