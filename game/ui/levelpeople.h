#pragma once
// The people walking on the level map.
#include "game/ui/window.h"

namespace ui {

class CLevelPeople : public CWindowClass<CLevelPeople, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelPeople";
};

} // namespace ui
