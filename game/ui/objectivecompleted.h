#pragma once
// The notice of a completed objective.
#include "game/ui/window.h"

namespace ui {

class CObjectiveCompleted : public CWindowClass<CObjectiveCompleted, CWindow> {
public:
    static constexpr char kClassName[] = "CObjectiveCompleted";
};

} // namespace ui
