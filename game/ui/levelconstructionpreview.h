#pragma once
// The picture of a structure being placed.
#include "game/ui/window.h"

namespace ui {

class CLevelConstructionPreview : public CWindowClass<CLevelConstructionPreview, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelConstructionPreview";
};

} // namespace ui
