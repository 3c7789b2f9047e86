#pragma once
// The program's event source: SDL's events turned into window input.
#include "port/window/nativewindow.h"

union SDL_Event;

class TSdlEventSource : public TEventSource {
public:
    void Collect(TNativeWindow& window) override;
    // A timed wait on SDL's event queue.
    void Wait(TNativeWindow& window, unsigned milliseconds) override;

    static void Translate(TNativeWindow& window, const SDL_Event& event);

private:
    // A signal that asks the program to end becomes one quit message.
    void TakeTerminationRequest(TNativeWindow& window);

    bool mTerminationTaken = false;
};
