#pragma once
// One rocket of a fireworks show, as the estate map and the level's building
// sites launch them: it climbs from its start as its first-stage picture
// while the show's first half lasts, then plays its burst animation, and
// bursts again at random points of an area until the show says it is over.
#include "core/platform/rect.h"

#include <cstdint>
#include <memory>

class TAnimatedTexture;
class TTexture;

namespace ui {

struct TFireworkRocket {
    // Seconds each burst frame shows.
    static constexpr float kBurstFrameTime = 0.08f;

    // Back at its start with a fresh burst ahead.
    void Launch();
    // One frame: while climbing it moves by its climb rate; afterwards the
    // burst advances, and once its last frame has passed the rocket bursts
    // again at a point of the area (edges included, the point drawn x first
    // from the random range) when `again` holds, else it finishes.
    void Step(bool climbing, float delta, bool again, const TRect& area, int (*random)(int, int));
    // The first-stage picture centred on the rocket while climbing, else the
    // current burst frame with its registration point at the rocket's place
    // less half the animation's extent; nothing once finished. A blend mode
    // of -1 leaves the renderer's current one.
    void Draw(bool climbing, float scale, int blendMode = -1) const;

    std::shared_ptr<TTexture> mFirstStage;
    std::shared_ptr<TAnimatedTexture> mBurst;
    float mX = 0.0f;
    float mY = 0.0f;
    float mStartX = 0.0f;
    float mStartY = 0.0f;
    float mBurstTime = 0.0f;
    // -1 once the rocket has finished.
    int32_t mBurstFrame = -1;
    // Its climb, in pixels per second.
    float mClimbX = 0.0f;
    float mClimbY = 0.0f;
};

} // namespace ui
