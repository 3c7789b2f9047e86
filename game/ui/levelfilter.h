#pragma once
// The tint laid over the level map.
#include "game/ui/window.h"

namespace ui {

class CLevelFilter : public CWindowClass<CLevelFilter, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFilter";
};

} // namespace ui
