#pragma once
// The credits shown at the end of the story.
#include "game/ui/window.h"

namespace ui {

class CEndCredits : public CWindowClass<CEndCredits, CWindow> {
public:
    static constexpr char kClassName[] = "CEndCredits";
};

} // namespace ui
