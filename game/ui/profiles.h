#pragma once
// The list of player profiles.
#include "game/ui/window.h"

namespace ui {

class CProfiles : public CWindowClass<CProfiles, CWindow> {
public:
    static constexpr char kClassName[] = "CProfiles";
};

} // namespace ui
