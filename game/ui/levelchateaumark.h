#pragma once
// The mark over the chateau's site.
#include "game/ui/window.h"

namespace ui {

class CLevelChateauMark : public CWindowClass<CLevelChateauMark, CWindow> {
public:
    static constexpr char kClassName[] = "CLevelChateauMark";
};

} // namespace ui
