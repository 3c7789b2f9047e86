// The game windows' time.
#include "game/ui/widgets/frameclock.h"

#include "game/engine/gameengine.h"

namespace ui {

// Reads the engine clock's two times and turns successive readings into frame steps: Elapsed gives
// the raw difference, and LimitFrameStep replaces a long one.
float GameTime()
{
    return engine::GetGameEngine().GetClock().GetGameTime();
}

float InterfaceTime()
{
    return engine::GetGameEngine().GetClock().GetInterfaceTime();
}

float LimitFrameStep(float step)
{
    return step >= 0.6f ? 0.16f : step;
}

float CFrameClock::Elapsed(float now)
{
    const float step = now - mLast;
    // Moved on at every reading, so no stretch of time is counted twice.
    mLast = now;
    return step;
}

} // namespace ui
