/*
 * Layers the game's input rules over the toolkit button. Framework events pass the event serial
 * check first, then reach the overridable handlers, where a disabled button swallows presses,
 * releases and moves instead of passing them on. Enabling and the not-use mark are separate
 * states: the first changes the button's drawn state, the second only shows or hides an overlay
 * bitmap.
 */
#include "game/ui/button.h"

#include "core/windows/text.h"
#include "game/ui/windowmanager.h"

namespace ui {

CButton::~CButton()
{
    GetWindowManager().ForgetWindow(this);
}

void CButton::PostCreate(TWindowStyle& description)
{
    TButton::PostCreate(description);
    mButtonText = FindChild("Button_Text", -1);
    SetSound(kRolloverSound, kHoverSound);
    SetSound(kClickSound, kPressSound);
    mEnabled = true;
    // A layout may lack this bitmap, so each later use checks for null. The mark starts hidden.
    mNotUseBitmap = FindChild("Bitmap_NotUse", -1);
    if (mNotUseBitmap)
        mNotUseBitmap->SetFlags(mNotUseBitmap->GetFlags() & ~kWindowVisible);
}

bool CButton::OnFrameworkMouseDown(const TPoint& point)
{
    // True ends the event here: neither the enabled test nor the handler runs.
    if (mEventSerial.Check())
        return true;
    return !mEnabled || OnMouseDown(point);
}

bool CButton::OnMouseButton(const TPoint& point, int button)
{
    // Extra mouse buttons and the wheel are also swallowed while the window manager fades. They
    // are not tested against mEnabled here, so a handler that cares must do it itself.
    if (mEventSerial.Check() || GetWindowManager().IsFading())
        return true;
    switch (button) {
    case kRightUp:
        return OnRightMouseUp(point);
    case kRightDown:
        return OnRightMouseDown(point);
    case kLongPress:
        return OnLongPress(point);
    case kWheelForward:
        return OnWheelUp();
    case kWheelBackward:
        return OnWheelDown();
    default:
        return false;
    }
}

bool CButton::OnFrameworkMouseUp(const TPoint& point)
{
    return mEventSerial.Check() || OnMouseUp(point);
}

bool CButton::OnFrameworkMouseMove(const TPoint& point)
{
    return mEventSerial.Check() || OnMouseMove(point);
}

bool CButton::OnFrameworkMouseHover(const TPoint& point)
{
    return mEventSerial.Check() || CFrameworkInput<TButton>::OnFrameworkMouseHover(point);
}

bool CButton::OnKeyDown(int, int)
{
    // Storing the serial on a key press is what the Check calls in the mouse handlers compare
    // against; false leaves the key unhandled.
    mEventSerial.Store();
    return false;
}

void CButton::SetState(int state)
{
    TButton::SetState(state);
    // The overlay is set again after each state change, so it keeps matching mNotUse whatever the
    // base class did to the button.
    SetNotUse(mNotUse);
}

bool CButton::OnLongPress(TPoint point)
{
    return OnMouseDown(point);
}

void CButton::SetSubtreeAlpha(float alpha)
{
    CWindowFader fader(alpha);
    fader.Visit(this);
}

void CButton::SetText(const TString& text)
{
    // Without a "Button_Text" child that is a text window the call does nothing.
    if (TText* label = WindowCast<TText>(mButtonText, &TText::Create))
        label->SetLabel(text);
}

bool CButton::ContainsPoint(TPoint point)
{
    return IsVisible() && ScreenRectContains(*this, point);
}

bool CButton::IsVisible()
{
    return GetFlags() & kWindowVisible;
}

void CButton::SetEnabled(bool enabled)
{
    // Repeating the current value must not reset the state, or a button being pressed would jump
    // back to normal.
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
    // A disabled button borrows the clicked state for its look.
    SetState(enabled ? kNormal : kClicked);
}

bool CButton::IsEnabled()
{
    return mEnabled;
}

bool CButton::IsNotUse()
{
    return mNotUse;
}

void CButton::SetNotUse(bool notUse)
{
    mNotUse = notUse;
    // Only the visible bit changes; the bitmap's other flags are kept.
    if (mNotUseBitmap)
        mNotUseBitmap->SetFlags(notUse ? mNotUseBitmap->GetFlags() | kWindowVisible
                                       : mNotUseBitmap->GetFlags() & ~kWindowVisible);
}

bool CButton::IsUnderMouse()
{
    return IsCursorOver(*this, *this);
}

void CButton::Show()
{
    SetFlags(GetFlags() | kWindowVisible);
}

void CButton::Hide()
{
    SetFlags(GetFlags() & ~kWindowVisible);
}

void CButton::Refresh() { }

void CButton::OnScrollbarMoved(CScrollbar*) { }

void CButton::OnAction(TWindow*) { }

void CButton::OnMessageBoxClosed(CMessagebox*) { }

bool CButton::OnMouseDown(TPoint point)
{
    // True for a disabled button means the press is consumed and does not reach the base class.
    return !mEnabled || TButton::OnMouseDown(point);
}

bool CButton::OnMouseUp(TPoint point)
{
    return !mEnabled || TButton::OnMouseUp(point);
}

bool CButton::OnRightMouseDown(TPoint)
{
    return false;
}

bool CButton::OnRightMouseUp(TPoint)
{
    return false;
}

bool CButton::OnMouseMove(TPoint point)
{
    return !mEnabled || TButton::OnMouseMove(point);
}

bool CButton::OnWheelDown()
{
    return false;
}

bool CButton::OnWheelUp()
{
    return false;
}

bool CButton::ReservedInput1()
{
    return false;
}

bool CButton::OnDragEnter(IWindow*, IWindow*)
{
    return false;
}

bool CButton::OnDragLeave(IWindow*, IWindow*)
{
    return false;
}

bool CButton::OnDrop(IWindow*, IWindow*)
{
    return false;
}

bool CButton::ReservedInput2(void*)
{
    return false;
}

} // namespace ui
