#pragma once
// A structure on the level map.
#include "game/ui/window.h"

namespace ui {

class CLevelStructure : public CWindowClass<CLevelStructure, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructure";
};

} // namespace ui
