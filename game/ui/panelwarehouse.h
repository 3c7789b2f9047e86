#pragma once
// The warehouse panel.
#include "game/ui/window.h"

#include <cstdint>

namespace ui {

class CMainPanelMaterial;

class CPanelWarehouse : public CWindowClass<CPanelWarehouse, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelWarehouse";

    // The slot showing the material of the id; null when none does.
    virtual CMainPanelMaterial* FindMaterialSlot(uint32_t) { return nullptr; }
};

} // namespace ui
