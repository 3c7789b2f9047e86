#pragma once
// The worker panels of the support buildings.
#include "game/ui/window.h"

namespace ui {

class CMainPanelBuildings : public CWindowClass<CMainPanelBuildings, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelBuildings";
};

} // namespace ui
