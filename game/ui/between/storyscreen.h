#pragma once
// What the story players and their vignette windows share: each opens by
// coming out of black, its fade stepped by the interface clock.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CStoryScreen : public CWindow {
protected:
    CFrameClock mClock;
    CDialogFade mFade{0.0f};
};

} // namespace ui
