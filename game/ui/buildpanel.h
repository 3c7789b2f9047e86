#pragma once
// The build panel of the level.
#include "game/ui/window.h"

#include <cstdint>

namespace ui {

class CBuildPanel : public CWindowClass<CBuildPanel, CWindow> {
public:
    static constexpr char kClassName[] = "CBuildPanel";

    // Fills the panel's buttons with the structures of a type.
    virtual void FillStructureButtons(uint32_t structureType);
};

} // namespace ui
