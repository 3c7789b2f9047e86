#pragma once
// The panel of the processing buildings.
#include "game/ui/window.h"

#include <cstdint>

namespace ui {

class CPanelProcessingBuilding;

class CPanelProcessing : public CWindowClass<CPanelProcessing, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelProcessing";

    // The building whose slot holds the material of the id; null when none
    // does.
    virtual CPanelProcessingBuilding* FindMaterialBuilding(uint32_t) { return nullptr; }
};

} // namespace ui
