#pragma once
// Appeal tokens flying from the map to the budget bar.
#include "game/ui/window.h"

namespace ui {

class CLevelFlyingAppeals : public CWindowClass<CLevelFlyingAppeals, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFlyingAppeals";
};

} // namespace ui
