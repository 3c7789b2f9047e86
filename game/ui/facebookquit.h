#pragma once
// The social-network quit screen, a modal layer of its own.
#include "core/windows/modalwindow.h"
#include "game/ui/iwindow.h"
#include "game/ui/window.h"

namespace ui {

class CFacebookQuit : public CWindowClass<CFacebookQuit, TModalWindow>, public IWindow {
public:
    static constexpr char kClassName[] = "CFacebookQuit";

    // Shows the screen; the game hears event 1068.
    virtual void Open();

    bool IsUnderMouse() override;
    void Show() override;
    void Hide() override;
    void Refresh() override;
    void OnScrollbarMoved(CScrollbar* scrollbar) override;
    void OnAction(TWindow* button) override;
    void OnMessageBoxClosed(CMessagebox* messagebox) override;
    bool OnMouseDown(TPoint point) override;
    bool OnMouseUp(TPoint point) override;
    bool OnRightMouseDown(TPoint point) override;
    bool OnRightMouseUp(TPoint point) override;
    bool OnMouseMove(TPoint point) override;
    bool OnWheelDown() override;
    bool OnWheelUp() override;
    bool ReservedInput1() override;
    bool OnDragEnter(IWindow* source, IWindow* target) override;
    bool OnDragLeave(IWindow* source, IWindow* oldTarget) override;
    bool OnDrop(IWindow* source, IWindow* target) override;
    bool ReservedInput2(void* argument) override;
};

} // namespace ui
