#pragma once
// A tip shown during play.
#include "game/ui/window.h"

namespace ui {

class CTutorialTip : public CWindowClass<CTutorialTip, CWindow> {
public:
    static constexpr char kClassName[] = "CTutorialTip";
};

} // namespace ui
