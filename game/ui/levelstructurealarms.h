#pragma once
// The alarms of structures out of sight that need the player.
#include "game/ui/window.h"

namespace ui {

class CLevelStructureAlarms : public CWindowClass<CLevelStructureAlarms, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelStructureAlarms";
};

} // namespace ui
