#pragma once
// The skunk wandering over the estate. The skunk window moves it and gives
// it the level's skunk hazard as owner; while the hazard has the skunk on
// the estate it blocks placements, and it also collides with the pictures
// standing above the buildings.
#include "game/engine/mapentity.h"

namespace engine {

class CLevelSkunk;

class CLevelMapSkunk : public CMapEntity {
public:
    // The skunk's footprint in pixels, and where it waits while away.
    static constexpr float kWidth = 160.0f;
    static constexpr float kDepth = 40.0f;
    static constexpr int32_t kAwayPosition = -100000;

    CLevelMapSkunk() { Reset(); }

    int GetKind() const override { return kSkunk; }
    TPoint GetPosition() const override { return mPosition; }
    float GetSizeX() const override { return mSizeX; }
    float GetSizeY() const override { return mSizeY; }
    int32_t GetRegX() const override { return 0; }
    int32_t GetRegY() const override { return 0; }
    TRect GetImageRect() const override { return TRect{0, 0, 0, 0}; }

    void Setup(const CLevelSkunk* owner, int32_t x, int32_t y, float width, float depth);
    // Far off the map, one tile large, without owner.
    void Reset();
    void SetPosition(const TPoint& position) { mPosition = position; }

    TPoint mPosition;
    float mSizeX = 1.0f;
    float mSizeY = 1.0f;
    const CLevelSkunk* mOwner = nullptr;
};

} // namespace engine
