#pragma once
// The panel of the processing buildings.
#include "game/ui/window.h"

namespace ui {

class CPanelProcessing : public CWindowClass<CPanelProcessing, CWindow> {
public:
    static constexpr char kClassName[] = "CPanelProcessing";
};

} // namespace ui
