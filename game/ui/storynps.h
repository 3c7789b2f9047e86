#pragma once
// The story window of narrated pictures.
#include "game/ui/window.h"

namespace ui {

class CStoryNps : public CWindowClass<CStoryNps, CWindow> {
public:
    static constexpr char kClassName[] = "CStoryNps";
};

} // namespace ui
