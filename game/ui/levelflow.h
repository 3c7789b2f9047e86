#pragma once
// The level's opening and result screen.
#include "game/ui/window.h"

namespace ui {

class CLevelFlow : public CWindowClass<CLevelFlow, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFlow";
};

} // namespace ui
