#pragma once
// The list of processing buildings of their panel.
#include "game/ui/window.h"

namespace ui {

class CPanelProcessingBuildings : public CWindowClass<CPanelProcessingBuildings, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelProcessingBuildings";
};

} // namespace ui
