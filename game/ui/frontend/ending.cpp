// The closing story, played over the level view, which it then hands back to.
#include "game/ui/frontend/ending.h"

#include "game/engine/gameevent.h"
#include "game/ui/level/level.h"

namespace ui {

void CEnding::PostCreate(TWindowStyle& description)
{
    CStoryPlayer::PostCreate(description);
    mBefore = true;
}

void CEnding::Show()
{
    SetFlags(GetFlags() | kWindowOpaque);
    CStoryPlayer::Show();
}

void CEnding::OnShown()
{
    Begin();
}

void CEnding::OnFinished()
{
    CWindow::Hide();
    GetWindowManager().SetCursorKind(kCursorNormal);
    PostEvent(tutorials::kEventStoryEnds);
    if (CLevel* level = GetWindowManager().GetLevel())
        level->ReturnFromEnding();
}

} // namespace ui
