#pragma once
// The row of material counters inside the warehouse panel: one counter per
// raw material of the level, centred on what is shown.
#include "game/ui/widgets/window.h"

#include <cstdint>

namespace ui {

class CMainPanelMaterial;

class CMainPanelMaterials : public CWindowClass<CMainPanelMaterials, CWindow> {
public:
    static constexpr char kClassName[] = "CMainPanelMaterials";
    static constexpr int kCounterCount = 5;

    void PostCreate(TWindowStyle& description) override;
    // The counter of the material; null when none shows it.
    virtual CMainPanelMaterial* FindCounter(uint32_t material);

    CMainPanelMaterial* GetCounter(int index) const { return mCounters[index]; }

private:
    CMainPanelMaterial* mCounters[kCounterCount] = {};
};

} // namespace ui
