#pragma once
// The game's two times. Game time runs on the game timer, which the engine
// pauses, and may run faster than real time by the time scale; interface
// time never stops and is never scaled, so the screens that must move during
// a pause read it.
#include "core/platform/clock.h"
#include "game/engine/gameenginecomponent.h"

namespace engine {

class CGameClock : public CGameEngineComponent {
public:
    // Both timers start; every time is 0 and the scale 1.0.
    void Reset();
    // The first step of every engine frame.
    void Update();

    // Record "clock": the game timer's milliseconds, the game time, the frame
    // delta, the scale offset and the time scale. The real timer and the
    // interface time keep running across a load.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    void Pause() { mGameTimer.Pause(); }
    void Start() { mGameTimer.Start(); }
    bool IsPaused() const { return mGameTimer.IsPaused(); }

    float GetGameTime() const { return mGameTime; }
    float GetFrameDelta() const { return mFrameDelta; }
    float GetInterfaceTime() const { return mInterfaceTime; }
    float GetInterfaceFrameDelta() const { return mInterfaceFrameDelta; }

    // The game-speed factor; the debug keys change it directly.
    float mTimeScale = 1.0f;

private:
    TClock mGameTimer;
    TClock mRealTimer;
    float mGameTime = 0.0f;
    float mInterfaceTime = 0.0f;
    float mFrameDelta = 0.0f;
    float mInterfaceFrameDelta = 0.0f;
    float mScaleOffset = 0.0f;
};

} // namespace engine
