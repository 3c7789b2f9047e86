#pragma once
// The warehouse panel.
#include "game/ui/window.h"

namespace ui {

class CPanelWarehouse : public CWindowClass<CPanelWarehouse, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelWarehouse";
};

} // namespace ui
