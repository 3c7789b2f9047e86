#pragma once
// The tip about money.
#include "game/ui/window.h"

namespace ui {

class CTipMoney : public CWindowClass<CTipMoney, CWindow> {
public:
    static constexpr char kClassName[] = "CTipMoney";
};

} // namespace ui
