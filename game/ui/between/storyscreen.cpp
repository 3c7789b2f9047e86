// What the story screens share.
#include "game/ui/between/storyscreen.h"

namespace ui {

void CStoryScreen::OpenFromBlack()
{
    mFade.StartFromBlack(1.0f);
    mClock.Start(InterfaceTime());
    CWindow::Open();
    OnTimer();
    StartFrameTimer(*this);
}

} // namespace ui
