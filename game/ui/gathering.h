#pragma once
// The popup sending carried workers to gather fruit.
#include "game/ui/window.h"

namespace ui {

class CGathering : public CWindowClass<CGathering, CWindow> {
public:
    static constexpr char kClassName[] = "CGathering";

    // The fruit-tree window and the number of workers carried.
    virtual void SetTarget(TWindow* tree, int workers);

private:
    TWindow* mTree = nullptr;
    int mWorkers = 0;
};

} // namespace ui
