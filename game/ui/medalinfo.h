#pragma once
// The popup describing one medal of the cabinet.
#include "game/ui/window.h"

namespace ui {

class CMedalInfo : public CWindowClass<CMedalInfo, CWindow> {
public:
    static constexpr char kClassName[] = "CMedalInfo";

    virtual void SetMedal(int medal);

private:
    int mMedal = 0;
};

} // namespace ui
