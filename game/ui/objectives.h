#pragma once
// The objective list.
#include "game/ui/window.h"

namespace ui {

class CObjectives : public CWindowClass<CObjectives, CWindow> {
public:
    static constexpr char kClassName[] = "CObjectives";
};

} // namespace ui
