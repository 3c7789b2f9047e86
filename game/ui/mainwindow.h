#pragma once
// The game's main window: the root of every game screen. While it exists it
// is published to the game windows and the screen manager, which open the
// screens under it.
#include "game/ui/window.h"

namespace ui {

class CMainWindow : public CWindowClass<CMainWindow, CWindow> {
public:
    static constexpr char kClassName[] = "CMainWindow";

    CMainWindow();
    ~CMainWindow() override;
};

// The main window; null while there is none.
CMainWindow* GetMainWindow();

} // namespace ui
