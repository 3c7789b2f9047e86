#pragma once
// The letter announcing a random event.
#include "game/ui/window.h"

namespace ui {

class CLevelEvent : public CWindowClass<CLevelEvent, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelEvent";
};

} // namespace ui
