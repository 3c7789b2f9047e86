#pragma once
// The level view: the map with its structures and people, and the panels over it.
#include "game/ui/window.h"

namespace ui {

class CLevel : public CWindowClass<CLevel, CWindow> {
public:
    static constexpr char kClassName[] = "CLevel";
};

} // namespace ui
