#pragma once
// The ending sequence after the last level.
#include "game/ui/window.h"

namespace ui {

class CEnding : public CWindowClass<CEnding, CWindow> {
public:
    static constexpr char kClassName[] = "CEnding";
};

} // namespace ui
