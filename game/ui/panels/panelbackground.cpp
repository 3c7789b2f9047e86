// The background of a side panel.
#include "game/ui/panels/panelbackground.h"

#include "core/windows/window.h"
#include "game/ui/level/level.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"

namespace ui {

bool CPanelBackground::Contains(TPoint point) const
{
    // The rectangle is read on each call, so the answer follows a background that moves.
    return mWindow && mWindow->GetScreenRect().Contains(point.x, point.y);
}

bool CPanelBackground::IsUnderCursor() const
{
    const CCursor& cursor = GetCursor();
    return Contains(TPoint{cursor.mX, cursor.mY});
}

// The result tells where the cursor is, not whether anything was cancelled: it is true on the
// background even when there is no level view.
bool CPanelBackground::CancelPlacement() const
{
    if (!IsUnderCursor())
        return false;
    if (CLevel* level = GetWindowManager().GetLevel())
        level->CancelConstruction(true);
    return true;
}

} // namespace ui
