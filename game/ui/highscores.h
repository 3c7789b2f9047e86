#pragma once
// The high-score table.
#include "game/ui/window.h"

namespace ui {

class CHighScores : public CWindowClass<CHighScores, CWindow> {
public:
    static constexpr char kClassName[] = "CHighScores";

    // Refills the table.
    void Refresh() override;
};

} // namespace ui
