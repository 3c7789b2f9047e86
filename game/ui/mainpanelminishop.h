#pragma once
// The small material shop of the side panel.
#include "game/ui/window.h"

namespace ui {

class CMainPanelMinishop : public CWindowClass<CMainPanelMinishop, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMinishop";
};

} // namespace ui
