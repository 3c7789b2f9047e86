#pragma once
// One objective of the objective list.
#include "game/ui/window.h"

namespace ui {

class CObjectiveMain : public CWindowClass<CObjectiveMain, CWindow> {
public:
    static constexpr char kClassName[] = "CObjectiveMain";
};

} // namespace ui
