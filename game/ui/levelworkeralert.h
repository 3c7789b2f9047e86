#pragma once
// A structure's alert for missing workers.
#include "game/ui/window.h"

namespace ui {

class CLevelWorkerAlert : public CWindowClass<CLevelWorkerAlert, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelWorkerAlert";
};

} // namespace ui
