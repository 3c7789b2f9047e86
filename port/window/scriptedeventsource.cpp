// An event source for tests.
#include "port/window/scriptedeventsource.h"

// The other script methods add their steps through here, so steps run in the order scripted.
// Returning the source lets calls be chained, as in Move(3, 4).Wheel(1).
TScriptedEventSource& TScriptedEventSource::Then(TStep step)
{
    mSteps.push_back(std::move(step));
    return *this;
}

TScriptedEventSource& TScriptedEventSource::Move(int x, int y)
{
    // Captured by copy: the step runs in a later Collect, when these parameters are gone.
    return Then([=](TNativeWindow& window) { window.InputPointerMoved(x, y); });
}

TScriptedEventSource& TScriptedEventSource::Press(TPointerButton button, int x, int y)
{
    return Then([=](TNativeWindow& window) { window.InputButton(button, true, x, y); });
}

TScriptedEventSource& TScriptedEventSource::Release(TPointerButton button, int x, int y)
{
    return Then([=](TNativeWindow& window) { window.InputButton(button, false, x, y); });
}

TScriptedEventSource& TScriptedEventSource::Wheel(int notches)
{
    return Then([=](TNativeWindow& window) { window.InputWheel(notches); });
}

TScriptedEventSource& TScriptedEventSource::Key(int virtualKey, bool down, unsigned held, bool extended)
{
    // The order differs between the two: held comes before extended here, but InputKey takes
    // extended first and held last.
    return Then([=](TNativeWindow& window) { window.InputKey(virtualKey, extended, down, held); });
}

TScriptedEventSource& TScriptedEventSource::Text(uint32_t codePoint)
{
    return Then([=](TNativeWindow& window) { window.InputCharacter(codePoint); });
}

TScriptedEventSource& TScriptedEventSource::Focus(bool focused)
{
    return Then([=](TNativeWindow& window) { window.InputFocus(focused); });
}

TScriptedEventSource& TScriptedEventSource::Minimise(bool minimised)
{
    return Then([=](TNativeWindow& window) { window.InputMinimised(minimised); });
}

TScriptedEventSource& TScriptedEventSource::Leave()
{
    return Then([](TNativeWindow& window) { window.InputPointerLeft(); });
}

TScriptedEventSource& TScriptedEventSource::Expose()
{
    return Then([](TNativeWindow& window) { window.InputExposed(); });
}

TScriptedEventSource& TScriptedEventSource::Close()
{
    return Then([](TNativeWindow& window) { window.InputCloseRequest(); });
}

void TScriptedEventSource::Collect(TNativeWindow& window)
{
    // Steps may script further steps; those wait for the next collection.
    std::vector<TStep> steps;
    // The swap empties mSteps before any step runs. A step that calls Then so appends to a
    // different vector from the one being looped over, where growth could invalidate the loop's
    // iterators.
    steps.swap(mSteps);
    for (TStep& step : steps)
        step(window);
}

void TScriptedEventSource::Wait(TNativeWindow&, unsigned milliseconds)
{
    // Steps are not run here; they reach the window at the next Collect. The list of waits keeps
    // growing over the source's life.
    mWaits.push_back(milliseconds);
}
