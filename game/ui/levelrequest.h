#pragma once
// A structure's request bubble.
#include "game/ui/window.h"

namespace ui {

class CLevelRequest : public CWindowClass<CLevelRequest, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelRequest";
};

} // namespace ui
