#pragma once
// The estate map between levels.
#include "game/ui/window.h"

namespace ui {

class CMetaStructure : public CWindowClass<CMetaStructure, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructure";

    // The level just completed.
    virtual void SetCompletedLevel(int level);

private:
    int mCompletedLevel = 0;
};

} // namespace ui
