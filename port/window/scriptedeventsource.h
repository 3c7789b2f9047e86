#pragma once
// An event source for tests: the test scripts input steps, and each pump
// of the window hands the steps scripted so far to it, as SDL's events would.
#include "port/window/nativewindow.h"

#include <functional>
#include <vector>

class TScriptedEventSource : public TEventSource {
public:
    using TStep = std::function<void(TNativeWindow&)>;

    TScriptedEventSource& Then(TStep step);
    TScriptedEventSource& Move(int x, int y);
    TScriptedEventSource& Press(TPointerButton button, int x, int y);
    TScriptedEventSource& Release(TPointerButton button, int x, int y);
    TScriptedEventSource& Wheel(int notches);
    TScriptedEventSource& Key(int virtualKey, bool down, unsigned held = 0, bool extended = false);
    TScriptedEventSource& Text(uint32_t codePoint);
    TScriptedEventSource& Focus(bool focused);
    TScriptedEventSource& Minimise(bool minimised);
    TScriptedEventSource& Leave();
    TScriptedEventSource& Expose();
    TScriptedEventSource& Close();

    // The time each wait for input was allowed, in milliseconds, oldest first.
    const std::vector<unsigned>& GetWaits() const { return mWaits; }

    void Collect(TNativeWindow& window) override;
    // Returns at once: scripted input is there or it is not. The wait is
    // noted.
    void Wait(TNativeWindow& window, unsigned milliseconds) override;

private:
    std::vector<TStep> mSteps;
    std::vector<unsigned> mWaits;
};
