#include "game/ui/facebookquit.h"

#include "game/engine/gameengine.h"
#include "game/tutorials/customevent.h"

namespace ui {

namespace {

// The game event of the screen coming up.
constexpr int32_t kEventFacebookQuitOpened = 1068;

} // namespace

void CFacebookQuit::Open()
{
    Show();
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(kEventFacebookQuitOpened, this));
}

bool CFacebookQuit::IsUnderMouse()
{
    return false;
}

void CFacebookQuit::Show()
{
    SetFlags(GetFlags() | kWindowVisible);
}

void CFacebookQuit::Hide()
{
    SetFlags(GetFlags() & ~kWindowVisible);
}

} // namespace ui
