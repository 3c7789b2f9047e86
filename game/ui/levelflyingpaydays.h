#pragma once
// Payday coins flying from the map to the budget bar.
#include "game/ui/window.h"

namespace ui {

class CLevelFlyingPaydays : public CWindowClass<CLevelFlyingPaydays, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFlyingPaydays";
};

} // namespace ui
