/*
 * Joins the framework's text entry field to the game's own window interface. Mouse input arrives
 * at the framework handlers, which store the event number in mEventSerial and pass presses,
 * releases, moves and button codes on to the game-style handlers. Keys, characters and text are
 * noted in the same way and go straight to the entry field. While the field is disabled, presses,
 * releases and moves are taken but have no effect.
 */
#include "game/ui/edit.h"

#include "game/ui/windowmanager.h"

namespace ui {

CEdit::~CEdit()
{
    // Has the window manager drop the field before it is destroyed, so that no pointer to it is
    // left behind there.
    GetWindowManager().ForgetWindow(this);
}

void CEdit::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    mLinked = nullptr;
    // The field counts as disabled until this point, as mEnabled starts out false.
    mEnabled = true;
}

bool CEdit::OnFrameworkMouseDown(const TPoint& point)
{
    mEventSerial.Store();
    return OnMouseDown(point);
}

bool CEdit::OnMouseButton(const TPoint& point, int button)
{
    mEventSerial.Store();
    // A code outside these four is reported as not handled.
    switch (button) {
    case kRightUp:
        return OnRightMouseUp(point);
    case kRightDown:
        return OnRightMouseDown(point);
    case kWheelForward:
        return OnWheelUp();
    case kWheelBackward:
        return OnWheelDown();
    default:
        return false;
    }
}

bool CEdit::OnFrameworkMouseUp(const TPoint& point)
{
    mEventSerial.Store();
    return OnMouseUp(point);
}

bool CEdit::OnFrameworkMouseMove(const TPoint& point)
{
    mEventSerial.Store();
    return OnMouseMove(point);
}

bool CEdit::OnFrameworkMouseHover(const TPoint& point)
{
    mEventSerial.Store();
    // Hover has no counterpart among the game-style handlers, so it goes back to the framework's
    // input layer.
    return CFrameworkInput<TTextEdit>::OnFrameworkMouseHover(point);
}

bool CEdit::OnKeyDown(int key, int modifiers)
{
    mEventSerial.Store();
    return TTextEdit::OnKeyDown(key, modifiers);
}

bool CEdit::OnChar(int character)
{
    mEventSerial.Store();
    return TTextEdit::OnChar(character);
}

bool CEdit::OnText(const TString& text)
{
    mEventSerial.Store();
    return TTextEdit::OnText(text);
}

bool CEdit::AllowEdit(int, int)
{
    return true;
}

void CEdit::SetLinked(TWindow* window)
{
    mLinked = window;
}

bool CEdit::IsEnabled()
{
    return mEnabled;
}

bool CEdit::IsUnderMouse()
{
    return IsCursorOver(*this, *this);
}

void CEdit::Show()
{
    // Changes the visibility bit alone; the other window flags stay as they are.
    SetFlags(GetFlags() | kWindowVisible);
}

void CEdit::Hide()
{
    SetFlags(GetFlags() & ~kWindowVisible);
}

void CEdit::Refresh() { }

void CEdit::OnScrollbarMoved(CScrollbar*) { }

void CEdit::OnAction(TWindow*) { }

void CEdit::OnMessageBoxClosed(CMessagebox*) { }

bool CEdit::OnMouseDown(TPoint point)
{
    // A disabled field answers true without calling TText, so the press counts as handled. Naming
    // TText passes over any handling TTextEdit has of its own; release and move work alike.
    return !mEnabled || TText::OnMouseDown(point);
}

bool CEdit::OnMouseUp(TPoint point)
{
    return !mEnabled || TText::OnMouseUp(point);
}

bool CEdit::OnRightMouseDown(TPoint)
{
    // False tells the caller that the field did not use the input, as in the wheel and drag
    // handlers below.
    return false;
}

bool CEdit::OnRightMouseUp(TPoint)
{
    return false;
}

bool CEdit::OnMouseMove(TPoint point)
{
    return !mEnabled || TText::OnMouseMove(point);
}

bool CEdit::OnWheelDown()
{
    return false;
}

bool CEdit::OnWheelUp()
{
    return false;
}

bool CEdit::ReservedInput1()
{
    return false;
}

bool CEdit::OnDragEnter(IWindow*, IWindow*)
{
    return false;
}

bool CEdit::OnDragLeave(IWindow*, IWindow*)
{
    return false;
}

bool CEdit::OnDrop(IWindow*, IWindow*)
{
    return false;
}

bool CEdit::ReservedInput2(void*)
{
    return false;
}

} // namespace ui
