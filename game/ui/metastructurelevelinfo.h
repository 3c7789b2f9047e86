#pragma once
// The estate map's popup about one level.
#include "game/ui/window.h"

namespace ui {

class CMetaStructureLevelInfo : public CWindowClass<CMetaStructureLevelInfo, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructureLevelInfo";

    virtual void SetLevel(int level);
    // Places the popup beside the window.
    virtual void PlaceBeside(TWindow* window);

private:
    int mLevel = 0;
    TWindow* mBeside = nullptr;
};

} // namespace ui
