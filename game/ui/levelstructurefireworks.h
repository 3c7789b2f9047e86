#pragma once
// The fireworks over a structure that finished a step.
#include "game/ui/window.h"

namespace ui {

class CLevelStructureFireworks : public CWindowClass<CLevelStructureFireworks, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureFireworks";
};

} // namespace ui
