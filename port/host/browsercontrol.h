#pragma once
// A web page shown by the system's browser control over the main window's
// client area, with an optional push button on top of it.
#include <functional>
#include <string>

class TBrowserControl {
public:
    // Destroying the control takes its windows down.
    virtual ~TBrowserControl() = default;

    // The average character width and the line height of the control's
    // font, in pixels.
    virtual int GetCharWidth() = 0;
    virtual int GetLineHeight() = 0;
    // Lays a push button with the text over the page at the rectangle's
    // place; pressed runs on every click.
    virtual void AddButton(const std::string& text, int left, int top, int width, int height,
                           std::function<void()> pressed) = 0;
    // Keeps the control from showing dialogs of its own (script errors and
    // the like); false when it refuses.
    virtual bool SetSilent(bool silent) = 0;
    // The address the page shows now; "" when it has none.
    virtual std::string GetLocationURL() = 0;
    // Ends the page's session before the control is destroyed.
    virtual void Quit() = 0;
};
