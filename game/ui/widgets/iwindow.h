#pragma once
// The game's side of every game window: what the screen manager, the hand
// cursor, scroll bars and message boxes ask of a window. Every game window
// class has it as its second base, after its framework window class. Beyond
// the first three, a window that does not answer an operation does nothing
// and leaves the input unhandled.
#include "core/windows/window.h"

namespace ui {

class CMessagebox;
class CScrollbar;
class CWindow;

class IWindow {
public:
    virtual ~IWindow() = default;
    // Whether the hand cursor is over the window.
    virtual bool IsUnderMouse() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Called by the window on itself once its content changed.
    virtual void Refresh() {}
    virtual void OnScrollbarMoved(CScrollbar*) {}
    // A child button bound to this window was pressed.
    virtual void OnAction(TWindow*) {}
    virtual void OnMessageBoxClosed(CMessagebox*) {}
    // The mouse operations take the point by value: the framework window's
    // handlers of the same names take it by reference, and a game window
    // answers the two differently. True when handled.
    virtual bool OnMouseDown(TPoint) { return false; }
    virtual bool OnMouseUp(TPoint) { return false; }
    virtual bool OnRightMouseDown(TPoint) { return false; }
    virtual bool OnRightMouseUp(TPoint) { return false; }
    virtual bool OnMouseMove(TPoint) { return false; }
    // The wheel turned towards the user / away from the user.
    virtual bool OnWheelDown() { return false; }
    virtual bool OnWheelUp() { return false; }
    // Free for a subclass; nothing calls it.
    virtual bool ReservedInput1() { return false; }
    // Drag and drop of the hand cursor (source, target); the target of OnDrop
    // is null when the drag is cancelled.
    virtual bool OnDragEnter(IWindow*, IWindow*) { return false; }
    virtual bool OnDragLeave(IWindow*, IWindow*) { return false; }
    virtual bool OnDrop(IWindow*, IWindow*) { return false; }
    // The screen manager hands the level view each side panel it shows;
    // free for a subclass to answer.
    virtual bool OnPanelShown(CWindow*) { return false; }
};

} // namespace ui
