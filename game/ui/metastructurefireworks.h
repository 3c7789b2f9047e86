#pragma once
// The fireworks over the estate map.
#include "game/ui/window.h"

namespace ui {

class CMetaStructureFireworks : public CWindowClass<CMetaStructureFireworks, CWindow> {
public:
    static constexpr char kClassName[] = "CMetaStructureFireworks";
};

} // namespace ui
