#pragma once
// The skunk wandering over the estate. The skunk window moves it and gives
// it the level's skunk hazard as owner; while the hazard has the skunk on
// the estate it blocks placements, and it also collides with the pictures
// standing above the buildings.
#include "game/engine/levelmapwalker.h"

namespace engine {

class CLevelSkunk;

class CLevelMapSkunk : public CLevelMapWalker {
public:
    // The skunk's footprint in pixels, and where it waits while away.
    static constexpr float kWidth = 160.0f;
    static constexpr float kDepth = 40.0f;
    static constexpr int32_t kAwayPosition = -100000;

    CLevelMapSkunk() { Reset(); }

    int GetKind() const override { return kSkunk; }

    void Setup(const CLevelSkunk* owner, int32_t x, int32_t y, float width, float depth);
    // Far off the map, one tile large, without owner.
    void Reset();

    const CLevelSkunk* mOwner = nullptr;
};

} // namespace engine
