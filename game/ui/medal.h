#pragma once
// One medal of the medal cabinet, a button.
#include "game/ui/button.h"

namespace ui {

class CMedal : public CWindowClass<CMedal, CButton> {
public:
    static constexpr char kClassName[] = "CMedal";
};

} // namespace ui
