#pragma once
// The side panel of workforce upgrades.
#include "game/ui/window.h"

namespace ui {

class CMainPanelMiniforceUpgrades : public CWindowClass<CMainPanelMiniforceUpgrades, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMiniforceUpgrades";
};

} // namespace ui
