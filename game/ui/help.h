#pragma once
// The help screen.
#include "game/ui/window.h"

namespace ui {

class CHelp : public CWindowClass<CHelp, CWindow> {
public:
    static constexpr char kClassName[] = "CHelp";
};

} // namespace ui
