#pragma once
// The main menu.
#include "game/ui/window.h"

namespace ui {

class CMainMenu : public CWindowClass<CMainMenu, CWindow> {
public:
    static constexpr char kClassName[] = "CMainMenu";
};

} // namespace ui
