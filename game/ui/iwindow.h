#pragma once
// The game's side of every game window: what the screen manager, the hand
// cursor, scroll bars and message boxes ask of a window. Every game window
// class has it as its second base, after its framework window class.
#include "core/windows/window.h"

namespace ui {

class CMessagebox;
class CScrollbar;

class IWindow {
public:
    virtual ~IWindow() = default;
    // Whether the hand cursor is over the window.
    virtual bool IsUnderMouse() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Called by the window on itself once its content changed.
    virtual void Refresh() = 0;
    virtual void OnScrollbarMoved(CScrollbar* scrollbar) = 0;
    // A child button bound to this window was pressed.
    virtual void OnAction(TWindow* button) = 0;
    virtual void OnMessageBoxClosed(CMessagebox* messagebox) = 0;
    // The mouse operations take the point by value: the framework window's
    // handlers of the same names take it by reference, and a game window
    // answers the two differently. True when handled.
    virtual bool OnMouseDown(TPoint point) = 0;
    virtual bool OnMouseUp(TPoint point) = 0;
    virtual bool OnRightMouseDown(TPoint point) = 0;
    virtual bool OnRightMouseUp(TPoint point) = 0;
    virtual bool OnMouseMove(TPoint point) = 0;
    // The wheel turned towards the user / away from the user.
    virtual bool OnWheelDown() = 0;
    virtual bool OnWheelUp() = 0;
    // Free for a subclass; nothing calls it.
    virtual bool ReservedInput1() = 0;
    // Drag and drop of the hand cursor; the target of OnDrop is null when the
    // drag is cancelled.
    virtual bool OnDragEnter(IWindow* source, IWindow* target) = 0;
    virtual bool OnDragLeave(IWindow* source, IWindow* oldTarget) = 0;
    virtual bool OnDrop(IWindow* source, IWindow* target) = 0;
    // Free for a subclass; nothing calls it.
    virtual bool ReservedInput2(void* argument) = 0;
};

} // namespace ui
