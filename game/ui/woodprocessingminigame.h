#pragma once
// The wood-processing mini game.
#include "game/ui/window.h"

namespace ui {

class CWoodProcessingMiniGame : public CWindowClass<CWoodProcessingMiniGame, CWindow> {
public:
    static constexpr char kClassName[] = "CWoodProcessingMiniGame";
};

} // namespace ui
