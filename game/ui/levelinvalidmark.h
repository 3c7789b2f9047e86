#pragma once
// The marks where a structure being placed may not stand.
#include "game/ui/window.h"

namespace ui {

class CLevelInvalidMark : public CWindowClass<CLevelInvalidMark, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelInvalidMark";
};

} // namespace ui
