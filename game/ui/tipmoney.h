#pragma once
// The tip about money.
#include "game/ui/window.h"

#include <cstdint>

namespace ui {

class CTipMoney : public CWindowClass<CTipMoney, CWindow> {
public:
    static constexpr char kClassName[] = "CTipMoney";

    // The amount of money at which the notice closes itself.
    virtual void SetValue(int32_t amount);

private:
    int32_t mThreshold = 0;
};

} // namespace ui
