#pragma once
// The level map's backdrop.
#include "game/ui/window.h"

namespace ui {

class CLevelBackground : public CWindowClass<CLevelBackground, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelBackground";
};

} // namespace ui
