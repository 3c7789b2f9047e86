#pragma once
// The prompt to go on once a level has ended.
#include "game/ui/window.h"

namespace ui {

class CLevelContinue : public CWindowClass<CLevelContinue, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelContinue";
};

} // namespace ui
