#pragma once
// A fruit tree on the level map.
#include "game/ui/window.h"

namespace ui {

class CLevelFruitTree : public CWindowClass<CLevelFruitTree, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFruitTree";
};

} // namespace ui
