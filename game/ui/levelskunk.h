#pragma once
// The skunk on the level map.
#include "game/ui/window.h"

namespace ui {

class CLevelSkunk : public CWindowClass<CLevelSkunk, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelSkunk";
};

} // namespace ui
