#pragma once
// The fruit-picking mini game of a fruit tree.
#include "game/ui/window.h"

namespace ui {

class CFruitMiniGame : public CWindowClass<CFruitMiniGame, CWindow> {
public:
    static constexpr char kClassName[] = "CFruitMiniGame";

    virtual void SetTree(TWindow* tree);

private:
    TWindow* mTree = nullptr;
};

} // namespace ui
