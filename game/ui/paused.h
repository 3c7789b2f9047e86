#pragma once
// The pause menu of a level.
#include "game/ui/window.h"

namespace ui {

class CPaused : public CWindowClass<CPaused, CWindow> {
public:
    static constexpr char kClassName[] = "CPaused";
};

} // namespace ui
