#pragma once
// Scrolls the level map.
#include "game/ui/window.h"

namespace ui {

class CLevelScroller : public CWindowClass<CLevelScroller, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelScroller";
};

} // namespace ui
