#pragma once
// The level's overlay: the carried workers and the overlay layers.
#include "game/ui/window.h"

namespace ui {

class CLevelOverlay : public CWindowClass<CLevelOverlay, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelOverlay";
};

} // namespace ui
