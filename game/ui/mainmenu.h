#pragma once
// The main menu.
#include "game/ui/window.h"

namespace ui {

class CMainMenu : public CWindowClass<CMainMenu, CWindow> {
public:
    static constexpr char kClassName[] = "CMainMenu";

    // Whether the current player has finished the game.
    virtual void SetGameCompleted(bool completed);

private:
    bool mGameCompleted = false;
};

} // namespace ui
