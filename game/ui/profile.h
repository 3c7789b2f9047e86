#pragma once
// One row of the profile list.
#include "game/ui/window.h"

namespace ui {

class CProfile : public CWindowClass<CProfile, CWindow> {
public:
    static constexpr char kClassName[] = "CProfile";
};

} // namespace ui
