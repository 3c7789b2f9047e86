#pragma once
// Score tokens flying over the level.
#include "game/ui/window.h"

namespace ui {

class CLevelFlyingScores : public CWindowClass<CLevelFlyingScores, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelFlyingScores";
};

} // namespace ui
