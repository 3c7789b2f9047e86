#pragma once
// The worker panel of one support building.
#include "game/ui/window.h"

namespace engine {
class CStructure;
class CWorkerTypeResume;
}

namespace ui {

class CMainPanelBuilding : public CWindowClass<CMainPanelBuilding, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelBuilding";

    // The support building on the map; null until one exists.
    engine::CStructure* mSupport = nullptr;
    // The summary of the panel's worker type; null for a panel without
    // lodgings.
    engine::CWorkerTypeResume* mResume = nullptr;
};

} // namespace ui
