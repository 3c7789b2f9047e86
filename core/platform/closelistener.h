#pragma once
// Objects that must let go of the main window before it closes (an embedded
// browser lying over it) listen for its close: they join one set while they
// live, and the platform's close path tells each of them.

class ICloseListener {
public:
    virtual ~ICloseListener();
    ICloseListener(const ICloseListener&) = delete;
    ICloseListener& operator=(const ICloseListener&) = delete;

    virtual void OnClose() = 0;

    // Tells every live listener that the main window is being closed. A
    // listener removed by another's OnClose is not told.
    static void CloseAll();

protected:
    ICloseListener();
};
