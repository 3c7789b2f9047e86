#pragma once
// The rain over the level.
#include "game/ui/window.h"

namespace ui {

class CLevelRain : public CWindowClass<CLevelRain, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelRain";
};

} // namespace ui
