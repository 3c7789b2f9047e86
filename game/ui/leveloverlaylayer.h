#pragma once
// One layer of the level overlay.
#include "game/ui/window.h"

namespace ui {

class CLevelOverlaylayer : public CWindowClass<CLevelOverlaylayer, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelOverlaylayer";
};

} // namespace ui
