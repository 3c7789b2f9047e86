#pragma once
// The panel of the support buildings and their workers.
#include "game/ui/window.h"

#include <cstdint>

namespace ui {

class CPanelSupport : public CWindowClass<CPanelSupport, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelSupport";

    // Stores the value on the panel's worker button of that type.
    virtual void SetReservedWorkers(uint32_t workerType, int value);
};

} // namespace ui
