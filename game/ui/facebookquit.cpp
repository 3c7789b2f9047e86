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

void CFacebookQuit::Refresh() { }

void CFacebookQuit::OnScrollbarMoved(CScrollbar*) { }

void CFacebookQuit::OnAction(TWindow*) { }

void CFacebookQuit::OnMessageBoxClosed(CMessagebox*) { }

bool CFacebookQuit::OnMouseDown(TPoint)
{
    return false;
}

bool CFacebookQuit::OnMouseUp(TPoint)
{
    return false;
}

bool CFacebookQuit::OnRightMouseDown(TPoint)
{
    return false;
}

bool CFacebookQuit::OnRightMouseUp(TPoint)
{
    return false;
}

bool CFacebookQuit::OnMouseMove(TPoint)
{
    return false;
}

bool CFacebookQuit::OnWheelDown()
{
    return false;
}

bool CFacebookQuit::OnWheelUp()
{
    return false;
}

bool CFacebookQuit::ReservedInput1()
{
    return false;
}

bool CFacebookQuit::OnDragEnter(IWindow*, IWindow*)
{
    return false;
}

bool CFacebookQuit::OnDragLeave(IWindow*, IWindow*)
{
    return false;
}

bool CFacebookQuit::OnDrop(IWindow*, IWindow*)
{
    return false;
}

bool CFacebookQuit::ReservedInput2(void*)
{
    return false;
}

} // namespace ui
