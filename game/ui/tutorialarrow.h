#pragma once
// The arrow pointing at what a tutorial step asks for.
#include "game/ui/window.h"

namespace ui {

class CTutorialArrow : public CWindowClass<CTutorialArrow, CWindow> {
public:
    static constexpr char kClassName[] = "CTutorialArrow";
};

} // namespace ui
