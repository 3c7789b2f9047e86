#pragma once
// The loading screen; when loading ends it opens the next screen itself.
#include "game/ui/window.h"

namespace ui {

class CLoad : public CWindowClass<CLoad, CWindow> {
public:
    static constexpr char kClassName[] = "CLoad";

    // The level to load and whether the level screen follows at once
    // (otherwise the level's story comes first).
    virtual void SetLoadTarget(int level, bool straightToLevel);

private:
    int mLevel = 0;
    bool mStraightToLevel = false;
};

} // namespace ui
