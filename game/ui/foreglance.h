#pragma once
// The preview of the full game.
#include "game/ui/window.h"

namespace ui {

class CForeglance : public CWindowClass<CForeglance, CWindow> {
public:
    static constexpr char kClassName[] = "CForeglance";
};

} // namespace ui
