#pragma once
// The side panel of workforce upgrades.
#include "game/ui/window.h"

namespace engine {
class CStructure;
}

namespace ui {

class CMainPanelMiniforceUpgrades : public CWindowClass<CMainPanelMiniforceUpgrades, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMiniforceUpgrades";

    // The worker lodging whose upgrades the panel offers.
    engine::CStructure* mSupport = nullptr;
};

} // namespace ui
