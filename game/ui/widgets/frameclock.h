#pragma once
// The game windows' time: the engine clock's two readings and the per-frame
// step a window's timer takes from one of them.

namespace ui {

// The engine clock's two times in seconds, which the game windows step by:
// game time stands still while the game is paused, interface time never
// stops.
float GameTime();
float InterfaceTime();

// Frame steps of the game windows: a stall or a pause of 0.6 s or more
// counts as one ordinary frame of 0.16 s, so that animations do not jump.
float LimitFrameStep(float step);

// The per-frame clock of a game window's timer: the seconds passed since the
// previous reading of a time source.
class CFrameClock {
public:
    void Start(float now) { mLast = now; }
    // Limited as above.
    float Step(float now) { return LimitFrameStep(Elapsed(now)); }
    // As they are: a stall counts whole.
    float Elapsed(float now);

private:
    float mLast = 0.0f;
};

} // namespace ui
