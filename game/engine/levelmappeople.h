#pragma once
// A person strolling near a structure. The level view moves people about;
// the map keeps them so that the collision tests can keep them apart and
// off the buildings. The footprint is a rectangle of given pixel size at the
// person's position.
#include "game/engine/mapentity.h"

namespace engine {

class CLevelMapPeople : public CMapEntity {
public:
    CLevelMapPeople() { Reset(); }

    int GetKind() const override { return kPeople; }
    TPoint GetPosition() const override { return mPosition; }
    float GetSizeX() const override { return mSizeX; }
    float GetSizeY() const override { return mSizeY; }
    int32_t GetRegX() const override { return 0; }
    int32_t GetRegY() const override { return 0; }
    TRect GetImageRect() const override { return TRect{0, 0, 0, 0}; }

    // Binds the person to its structure at the position with a footprint
    // of the given pixel size; the state byte is cleared.
    void Setup(CMapEntity* owner, int32_t x, int32_t y, float width, float depth);
    // Far off the map, one tile large, without owner.
    void Reset();
    void SetPosition(const TPoint& position) { mPosition = position; }

    // Free for the level view; a person with it set keeps others away.
    uint8_t mState = 0;
    TPoint mPosition;
    float mSizeX = 1.0f;
    float mSizeY = 1.0f;
    CMapEntity* mOwner = nullptr;
};

} // namespace engine
