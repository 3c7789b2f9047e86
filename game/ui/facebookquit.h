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
};

} // namespace ui
