#pragma once
// The tutorial panel with the running step's text.
#include "game/ui/window.h"

namespace engine {
class CTutorialStep;
}

namespace ui {

class CTutorial : public CWindowClass<CTutorial, CWindow> {
public:
    static constexpr char kClassName[] = "CTutorial";

    virtual void ShowStep(engine::CTutorialStep* step);

private:
    engine::CTutorialStep* mStep = nullptr;
};

} // namespace ui
