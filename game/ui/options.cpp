/*
 * Records the profile number and full-screen choice for the options screen.
 */
#include "game/ui/options.h"

namespace ui {

void COptions::SetProfile(int profile)
{
    mProfile = profile;
}

void COptions::SetFullScreen(bool fullScreen)
{
    mFullScreen = fullScreen;
}

} // namespace ui
