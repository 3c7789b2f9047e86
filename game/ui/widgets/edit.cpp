// The game's text entry field.
#include "game/ui/widgets/edit.h"

#include "game/ui/shell/windowmanager.h"

namespace ui {

CEdit::~CEdit()
{
    GetWindowManager().ForgetWindow(this);
}

void CEdit::PostCreate(TWindowStyle& description)
{
    TWindow::PostCreate(description);
    mLinked = nullptr;
    mEnabled = true;
}

bool CEdit::OnMouseButton(const TPoint& point, int button)
{
    mEventSerial.Store();
    return RouteMouseButton(point, button, false);
}

bool CEdit::IsEventHandled()
{
    mEventSerial.Store();
    return false;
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

bool CEdit::AllowEdit(int kind, int)
{
    // Enter is no edit of the text: it goes on to the window the field
    // belongs to, which takes it as the press of its OK.
    return kind != kEnter;
}

bool CEdit::FilterCharacter(int kind, unsigned codePoint)
{
    const bool allowed = TTextEdit::FilterCharacter(kind, codePoint);
    const bool refused = kind == kRefused || (kind == kInsert && !allowed);
    // Control characters are keys, never letters refused.
    if (!refused || codePoint < 32)
        return allowed;
    if (!CanShow(codePoint))
        mUndrawable.insert(codePoint);
    else if (kind == kInsert)
        mWasFull = true;
    return allowed;
}

void CEdit::ClearRefusals()
{
    mUndrawable.clear();
    mWasFull = false;
}

void CEdit::SetLinked(TWindow* window)
{
    mLinked = window;
}

bool CEdit::IsEnabled()
{
    return mEnabled;
}

bool CEdit::OnMouseDown(TPoint point)
{
    return !mEnabled || TText::OnMouseDown(point);
}

bool CEdit::OnMouseUp(TPoint point)
{
    return !mEnabled || TText::OnMouseUp(point);
}

bool CEdit::OnMouseMove(TPoint point)
{
    return !mEnabled || TText::OnMouseMove(point);
}

} // namespace ui
