#pragma once
// The material counters of the side panel.
#include "game/ui/window.h"

namespace ui {

class CMainPanelMaterials : public CWindowClass<CMainPanelMaterials, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMaterials";
};

} // namespace ui
