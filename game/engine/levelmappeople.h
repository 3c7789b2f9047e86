#pragma once
// A person strolling near a structure. The level view moves people about;
// the map keeps them so that the collision tests can keep them apart and
// off the buildings. The footprint is a rectangle of given pixel size at the
// person's position.
#include "game/engine/levelmapwalker.h"

namespace engine {

class CLevelMapPeople : public CLevelMapWalker {
public:
    CLevelMapPeople() { Reset(); }

    int GetKind() const override { return kPeople; }

    // Binds the person to its structure at the position with a footprint
    // of the given pixel size; the state byte is cleared.
    void Setup(CMapEntity* owner, int32_t x, int32_t y, float width, float depth);
    // Far off the map, one tile large, without owner.
    void Reset();

    // Free for the level view; a person with it set keeps others away.
    uint8_t mState = 0;
    CMapEntity* mOwner = nullptr;
};

} // namespace engine
