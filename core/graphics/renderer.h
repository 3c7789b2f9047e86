#pragma once
// The renderer front end through which every drawing call passes.
#include "core/platform/rect.h"

class TRenderer {
public:
    // The one renderer, created on the first call.
    static TRenderer* Instance();
    // Destroys it.
    static void Shutdown();

    virtual ~TRenderer();

    // The current draw window as left, top, right, bottom.
    TRect GetDrawWindow() const { return mDrawWindow; }

private:
    TRenderer() = default;

    TRect mDrawWindow{0, 0, 800, 600};
};
