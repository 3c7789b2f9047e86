#pragma once
// A structure's alert for missing materials.
#include "game/ui/window.h"

namespace ui {

class CLevelMaterialAlert : public CWindowClass<CLevelMaterialAlert, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelMaterialAlert";
};

} // namespace ui
