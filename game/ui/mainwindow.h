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

    // Forgets a left press that waits for its release.
    void DropWaitingPress();
};

// The main window; null while there is none.
CMainWindow* GetMainWindow();

// Set once a main window has been built: from then on closing the program
// and switching away from it reach the game's scripts.
bool IsMainWindowCreated();
// A full-screen switch of the platform (0 window, 1 full screen) that the
// main window stores with its next update; -1 for none.
void SetPendingFullScreen(int state);

} // namespace ui
