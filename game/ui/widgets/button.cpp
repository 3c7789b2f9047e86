// The game's button.
#include "game/ui/widgets/button.h"

#include "core/windows/text.h"
#include "game/ui/shell/windowmanager.h"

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
    // Set directly, because SetEnabled would also change the shown state.
    mEnabled = true;
    mNotUseBitmap = FindChild("Bitmap_NotUse", -1);
    if (mNotUseBitmap)
        mNotUseBitmap->SetFlags(mNotUseBitmap->GetFlags() & ~kWindowVisible);
}

bool CButton::OnMouseButton(const TPoint& point, int button)
{
    // Returning true uses up the click, so a repeated event or one during a screen fade never
    // reaches the button.
    if (mEventSerial.Check() || GetWindowManager().IsFading())
        return true;
    return RouteMouseButton(point, button, false);
}

void CButton::SetState(int state)
{
    TButton::SetState(state);
    // Applies the stored flag again after the framework's state change, so the picture keeps
    // matching mNotUse.
    SetNotUse(mNotUse);
}

void CButton::SetSubtreeAlpha(float alpha)
{
    CWindowFader fader(alpha);
    fader.Visit(this);
}

void CButton::SetText(const TString& text)
{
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
    // Without a change the shown state stays as it is, so a repeated call cannot undo a hover or
    // press.
    if (enabled == mEnabled)
        return;
    mEnabled = enabled;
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
    // Only the visibility bit changes; the picture's other flags survive. Without a picture the
    // flag is still kept for IsNotUse.
    if (mNotUseBitmap)
        mNotUseBitmap->SetFlags(notUse ? mNotUseBitmap->GetFlags() | kWindowVisible
                                       : mNotUseBitmap->GetFlags() & ~kWindowVisible);
}

void CButton::SetSpending(bool levelOver, bool tooDear)
{
    SetEnabled(!levelOver);
    // With the level running and the price too high, the picture shows but the button stays
    // enabled, so presses still reach it.
    SetNotUse(levelOver || tooDear);
}

bool CButton::OnMouseDown(TPoint point)
{
    // While disabled, true comes back before the framework button sees the press.
    return !mEnabled || TButton::OnMouseDown(point);
}

bool CButton::OnMouseUp(TPoint point)
{
    return !mEnabled || TButton::OnMouseUp(point);
}

bool CButton::OnMouseMove(TPoint point)
{
    return !mEnabled || TButton::OnMouseMove(point);
}

} // namespace ui
