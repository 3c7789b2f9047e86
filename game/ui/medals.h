#pragma once
// The medal cabinet.
#include "game/ui/window.h"

namespace ui {

class CMedals : public CWindowClass<CMedals, CWindow> {
public:
    static constexpr char kClassName[] = "CMedals";

    // Refills the cabinet.
    void Refresh() override;
};

} // namespace ui
