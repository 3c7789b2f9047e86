#pragma once
// The worker panel of one support building.
#include "game/ui/window.h"

namespace ui {

class CMainPanelBuilding : public CWindowClass<CMainPanelBuilding, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelBuilding";
};

} // namespace ui
