#pragma once
// The heads-up display of the chosen structure.
#include "game/ui/window.h"

namespace ui {

class CLevelStructureHud : public CWindowClass<CLevelStructureHud, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureHud";
};

} // namespace ui
