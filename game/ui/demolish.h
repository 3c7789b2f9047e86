#pragma once
// The confirmation of a demolition by carried builders.
#include "game/ui/window.h"

namespace ui {

class CDemolish : public CWindowClass<CDemolish, CWindow> {
public:
    static constexpr char kClassName[] = "CDemolish";

    // The structure window and the number of builders carried.
    virtual void Open(TWindow* structure, int workers);

private:
    TWindow* mStructure = nullptr;
    int mWorkers = 0;
};

} // namespace ui
