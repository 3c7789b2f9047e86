#pragma once
// The quit confirmation.
#include "game/ui/window.h"

namespace ui {

class CQuit : public CWindowClass<CQuit, CWindow> {
public:
    static constexpr char kClassName[] = "CQuit";
};

} // namespace ui
