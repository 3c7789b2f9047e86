/*
 * Stores the completion flag, which stays false until set otherwise.
 */
#include "game/ui/mainmenu.h"

namespace ui {

void CMainMenu::SetGameCompleted(bool completed)
{
    mGameCompleted = completed;
}

} // namespace ui
