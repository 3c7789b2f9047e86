#pragma once
// Rain over the level: checked every "min_delay" seconds, it begins with
// the level's probability, lasts a drawn number of seconds and slows the
// workers meanwhile. The drops are kept here for the rain view, which
// fills and moves them.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CLevelRain;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CLevelRain : public CGameEngineComponent {
public:
    static constexpr int kDropCount = 5000;

    struct TDrop {
        bool mInUse = false;
        float mX = 0.0f;
        float mY = 0.0f;
        float mVelocityX = 0.0f;
        float mVelocityY = 0.0f;
        float mAngle = 0.0f;
        float mLengthScale = 0.0f;
        float mAlpha = 0.0f;
    };

    // Level start: dry, no drops, the first check "min_delay" from now.
    void Reset();
    // Stops the rain once it has lasted, then checks when due: a begin
    // raises kRainBegan, a stop kRainStopped.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    bool IsRaining() const { return mRaining; }

    // Record "rain": raining, next time, occurrences and the two view values;
    // the definition is taken again from the running level.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CLevelRain* mDefinition = nullptr;
    bool mRaining = false;
    // While raining: when the rain stops plus "min_delay" (the next check).
    float mNextTime = 0.0f;
    int32_t mOccurrences = 0;
    // Animated by the rain view; 0 when the rain stops.
    float mViewValue1 = 0.0f;
    float mViewValue2 = 0.0f;
    TDrop mDrops[kDropCount];
};

} // namespace engine
