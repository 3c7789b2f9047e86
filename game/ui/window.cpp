/*
 * Gives a game window its default behaviour and limits the steps of a frame clock. Framework mouse
 * events enter through the OnFramework handlers, which compare the manager's event serial with the
 * window's own and pass on only an event that is new; button codes record the serial and are
 * routed regardless. The press and move handlers answer mOpen, so an open window reports such
 * input as handled. Open sets that flag, while Show and Hide clear it.
 */
#include "game/ui/window.h"

#include "core/platform/application.h"
#include "core/platform/stringtable.h"
#include "game/ui/cursor.h"
#include "game/ui/windowmanager.h"

namespace ui {

float LimitFrameStep(float step)
{
    return step >= 0.6f ? 0.16f : step;
}

float CFrameClock::Step(float now)
{
    const float step = now - mLast;
    // Moves on by the whole elapsed time, so what the limit cuts off is dropped: going from 10 to
    // 12 yields 0.16, then 12.1 yields about 0.1.
    mLast = now;
    return LimitFrameStep(step);
}

CWindow::~CWindow()
{
    GetWindowManager().ForgetWindow(this);
}

// A repeat answers true, which the OnFramework handlers return as handled without calling the game
// side, even if the first delivery answered false.
bool CWindow::CheckSerial()
{
    const uint8_t serial = GetWindowManager().GetEventSerial();
    if (serial == mEventSerial)
        return true;
    mEventSerial = serial;
    return false;
}

void CWindow::StoreSerial()
{
    mEventSerial = GetWindowManager().GetEventSerial();
}

bool CWindow::OnFrameworkMouseDown(const TPoint& point)
{
    return CheckSerial() || OnMouseDown(point);
}

bool CWindow::OnMouseButton(const TPoint& point, int button)
{
    // Stores without checking: the button is routed every time, yet a framework mouse handler
    // called later under the same serial treats the event as done.
    StoreSerial();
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
        return mOpen;
    }
}

bool CWindow::OnFrameworkMouseUp(const TPoint& point)
{
    return CheckSerial() || OnMouseUp(point);
}

bool CWindow::OnFrameworkMouseMove(const TPoint& point)
{
    return CheckSerial() || OnMouseMove(point);
}

bool CWindow::OnMouseLeave()
{
    return false;
}

bool CWindow::OnKeyDown(int, int)
{
    StoreSerial();
    return false;
}

bool CWindow::OnFrameworkMouseHover(const TPoint& point)
{
    return CheckSerial() || OnMouseHover(point);
}

bool CWindow::OnLongPress(TPoint point)
{
    return OnMouseDown(point);
}

bool CWindow::OnMouseHover(TPoint)
{
    return mOpen;
}

bool CWindow::OnHoverChanged(bool)
{
    return false;
}

void CWindow::ShowMessageBox(IWindow* owner, const TString& titleLabel, const TString& textLabel)
{
    GetWindowManager().OpenMessageBox(1, owner, titleLabel, textLabel, nullptr);
}

bool CWindow::IsSelected()
{
    return GetWindowManager().GetSelected() == this;
}

bool CWindow::OnSelected()
{
    return false;
}

bool CWindow::OnDeselected()
{
    return false;
}

void CWindow::AddInputListener(int kind)
{
    GetWindowManager().AddListener(kind, this);
}

void CWindow::RemoveInputListener(int kind)
{
    GetWindowManager().RemoveListener(kind, this);
}

bool CWindow::IsDropTarget()
{
    return mDropTarget;
}

bool CWindow::IsVisible()
{
    return GetFlags() & kWindowVisible;
}

void CWindow::Open()
{
    mOpen = true;
    SetFlags(GetFlags() | kWindowVisible);
}

bool CWindow::IsOpen()
{
    // Both are tested because SetFlags can clear the visible flag without touching mOpen.
    return mOpen && IsVisible();
}

bool CWindow::IsSelectable()
{
    return mSelectable;
}

TString CWindow::LookupString(const TString& label)
{
    TString text;
    if (label.Length() == 0)
        return text;
    // Without an application or a string table the result stays empty; the label is not used as a
    // fallback.
    TApplication* application = TApplication::Instance();
    if (TStringTable* strings = application ? application->GetStringTable() : nullptr)
        strings->Lookup(text, label, TString(), TString(), TString(), TString(), TString());
    return text;
}

bool CWindow::IsHitTarget()
{
    return true;
}

bool CWindow::ContainsPoint(TPoint point, bool)
{
    const TRect rect = GetScreenRect();
    return rect.mLeft <= point.x && point.x <= rect.mRight && rect.mTop <= point.y && point.y <= rect.mBottom;
}

bool CWindow::IsUnderMouse()
{
    const CCursor& cursor = GetCursor();
    return GetWindowManager().IsWindowAt(TPoint{cursor.mX, cursor.mY}, this, false);
}

void CWindow::Show()
{
    SetFlags(GetFlags() | kWindowVisible);
    // Undoes an earlier Open, so Open must come after Show if the window is to hold input.
    mOpen = false;
}

void CWindow::Hide()
{
    SetFlags(GetFlags() & ~kWindowVisible);
    mOpen = false;
}

void CWindow::Refresh() { }

void CWindow::OnScrollbarMoved(CScrollbar*) { }

void CWindow::OnAction(TWindow*) { }

void CWindow::OnMessageBoxClosed(CMessagebox*) { }

bool CWindow::OnMouseDown(TPoint)
{
    // Selecting and dropping happen whether or not the window is open; only the answer depends on
    // mOpen.
    GetWindowManager().SelectWindow(this);
    if (mDropTarget)
        GetCursor().Drop(this);
    return mOpen;
}

bool CWindow::OnMouseUp(TPoint)
{
    return mOpen;
}

bool CWindow::OnRightMouseDown(TPoint)
{
    return mOpen;
}

bool CWindow::OnRightMouseUp(TPoint)
{
    return mOpen;
}

bool CWindow::OnMouseMove(TPoint)
{
    return mOpen;
}

bool CWindow::OnWheelDown()
{
    // Unlike the button handlers, this answers false even while the window is open.
    return false;
}

bool CWindow::OnWheelUp()
{
    return false;
}

bool CWindow::ReservedInput1()
{
    return false;
}

bool CWindow::OnDragEnter(IWindow*, IWindow*)
{
    return false;
}

bool CWindow::OnDragLeave(IWindow*, IWindow*)
{
    return false;
}

bool CWindow::OnDrop(IWindow*, IWindow*)
{
    return false;
}

bool CWindow::ReservedInput2(void*)
{
    return false;
}

} // namespace ui
