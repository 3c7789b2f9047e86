#pragma once
// The fruit boost bar.
#include "game/ui/window.h"

namespace ui {

class CFruitBoost : public CWindowClass<CFruitBoost, CWindow> {
public:
    static constexpr char kClassName[] = "CFruitBoost";
};

} // namespace ui
