#pragma once
// A structure's small heads-up display.
#include "game/ui/window.h"

namespace ui {

class CLevelStructureMiniHud : public CWindowClass<CLevelStructureMiniHud, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureMiniHud";
};

} // namespace ui
