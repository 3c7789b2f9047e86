#pragma once
// The credits screen.
#include "game/ui/window.h"

namespace ui {

class CCredits : public CWindowClass<CCredits, CWindow> {
public:
    static constexpr char kClassName[] = "CCredits";
};

} // namespace ui
