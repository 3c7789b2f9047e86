#pragma once
// The story window of dialogue lines.
#include "game/ui/window.h"

namespace ui {

class CStoryDlg : public CWindowClass<CStoryDlg, CWindow> {
public:
    static constexpr char kClassName[] = "CStoryDlg";
};

} // namespace ui
