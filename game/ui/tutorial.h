#pragma once
// The tutorial panel with the running step's text.
#include "game/ui/window.h"

namespace ui {

class CTutorial : public CWindowClass<CTutorial, CWindow> {
public:
    static constexpr char kClassName[] = "CTutorial";
};

} // namespace ui
