// The game window layer.
#include "game/ui/widgets/window.h"

#include "core/graphics/renderer.h"
#include "core/graphics/sprite.h"
#include "core/platform/application.h"
#include "core/platform/stringtable.h"
#include "core/windows/image.h"
#include "core/windows/slider.h"
#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/cursor.h"
#include "game/ui/widgets/scrollbar.h"

namespace ui {

// Gives the game windows their common behaviour: flat fills, showing and fading of window trees,
// hit tests and default answers to input. CWindow combines the framework's visible flag with
// mOpen: Open sets both, while Show and Hide each clear mOpen. The default mouse button and move
// handlers return mOpen, so an open window claims the input that reaches it and a merely shown one
// lets it pass. Selection, listeners and the numbering of opened screens go through the window
// manager.
void DrawScreenCover(const TColor& colour)
{
    FillScreenRect(0.0f, 0.0f, 800.0f, 600.0f, colour);
}

// True while the window manager's serial equals the one kept. A different serial is stored and
// answered with false, so only the first call after a change gives false. The value kept has 8
// bits, so serials 256 apart look the same.
bool CEventSerial::Check()
{
    const uint8_t serial = GetWindowManager().GetEventSerial();
    if (serial == mValue)
        return true;
    mValue = serial;
    return false;
}

void CEventSerial::Store()
{
    mValue = GetWindowManager().GetEventSerial();
}

void SetWindowVisible(TWindow* window, bool visible)
{
    if (window)
        window->SetFlags(visible ? window->GetFlags() | kWindowVisible : window->GetFlags() & ~kWindowVisible);
}

bool IsWindowVisible(const TWindow* window)
{
    return window && (window->GetFlags() & kWindowVisible);
}

void SetWindowAlpha(TWindow* window, float alpha)
{
    if (window)
        CWindow::CWindowFader(alpha).Visit(window);
}

// MoveTo counts from the parent's corner, so the parent's screen position is taken off: under a
// parent at (100, 50) the window goes to (-100, -50). The size is left alone.
void CoverScreen(TWindow& window)
{
    TPoint origin{0, 0};
    if (TWindow* parent = window.GetParent())
        parent->ClientToScreen(origin);
    window.MoveTo(-origin.x, -origin.y);
}

TColor MixColour(const TColor& from, const TColor& to, float t)
{
    return TColor(from.mRed + (to.mRed - from.mRed) * t, from.mGreen + (to.mGreen - from.mGreen) * t,
                  from.mBlue + (to.mBlue - from.mBlue) * t, from.mAlpha + (to.mAlpha - from.mAlpha) * t);
}

void FillScreenRect(float left, float top, float right, float bottom, const TColor& colour)
{
    // The renderer's code of a triangle list.
    constexpr int kTriangleList = 4;
    TRenderer* renderer = TRenderer::Instance();
    // 2-D mode is begun only if it is not on yet; the scope is given false for a mode the caller
    // began.
    T2dDrawScope scope(renderer->IsIn2d() ? false : renderer->Begin2d());
    renderer->SetTexture(nullptr);
    const TColor32 packed(colour);
    // A triangle list shares no corners, so the rectangle takes six: two triangles that meet along
    // the diagonal from top left to bottom right.
    const TVec2 corners[] = {TVec2(left, top),  TVec2(right, top),    TVec2(right, bottom),
                             TVec2(left, top),  TVec2(right, bottom), TVec2(left, bottom)};
    TVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        vertices[i].x = corners[i].x;
        vertices[i].y = corners[i].y;
        vertices[i].z = 0.1f;
        vertices[i].rhw = 0.5f;
        vertices[i].diffuse = packed;
        vertices[i].specular = TColor32(0, 0, 0, 255);
    }
    renderer->DrawVertices(kTriangleList, TVertexArray(reinterpret_cast<const TVec3*>(vertices), 6));
}

bool StartFrameTimer(TWindow& window, ETimerStart start)
{
    // About 62 ticks a second. Missed ticks are not made up, so a handler has to measure the time
    // passed, as CFrameClock does, and not count ticks.
    constexpr int kFrameMilliseconds = 16;
    return window.SetTimer(kFrameMilliseconds, kTimerRepeat, start, kTimerSkipMissed);
}

// All four edges belong to the rectangle: with left 0 and right 100, x = 100 is still inside, so
// two windows sharing an edge both contain it.
bool ScreenRectContains(const TWindow& window, TPoint point)
{
    const TRect rect = window.GetScreenRect();
    return rect.mLeft <= point.x && point.x <= rect.mRight && rect.mTop <= point.y && point.y <= rect.mBottom;
}

bool IsShownAt(const TWindow* window, TPoint point)
{
    // The visibility test comes first because it also rejects null, before the pointer is
    // dereferenced.
    return IsWindowVisible(window) && ScreenRectContains(*window, point);
}

bool IsCursorOver(const TWindow& window, const IWindow& self)
{
    const CCursor& cursor = GetCursor();
    // Another window under the cursor rules this one out whatever the rectangles say; with nothing
    // hovered, the client rectangle alone decides.
    if (cursor.mHovered && cursor.mHovered != &self)
        return false;
    TPoint point{cursor.mX, cursor.mY};
    window.ScreenToClient(point);
    return window.GetClientRect().Contains(point.x, point.y);
}

void CWindow::CAction::Execute(TButton* button)
{
    mOwner->OnAction(button);
}

// Sets the alpha on a text, an image or, if mSliders is set, a slider; other windows get none of
// their own but are still passed through to their children.
bool CWindow::CWindowFader::Visit(TWindow* window)
{
    if (TText* text = WindowCast<TText>(window, &TText::Create))
        text->SetAlpha(mAlpha);
    else if (TImage* image = WindowCast<TImage>(window, &TImage::Create))
        image->SetAlpha(mAlpha);
    else if (TSlider* slider = mSliders ? WindowCast<TSlider>(window, &TSlider::Create) : nullptr)
        slider->SetAlpha(mAlpha);
    // Each child comes back to Visit and hands on its own children, so one call on a window covers
    // its whole subtree.
    window->VisitChildren(*this, false);
    return true;
}

// Puts the single angle quotation marks U+2039 and U+203A in place of the angle brackets. Each
// takes three bytes in UTF-8 instead of one, so a text of 5 bytes with one bracket becomes 7 bytes
// long.
TString EscapeMarkup(const TString& text)
{
    TString escaped = text;
    escaped.Replace("<", "\xE2\x80\xB9", TString::kReplaceAll);
    escaped.Replace(">", "\xE2\x80\xBA", TString::kReplaceAll);
    return escaped;
}

CWindow::~CWindow()
{
    // The window manager keeps pointers to windows, such as the selected one and the listeners, so
    // it must drop this one before the memory goes.
    GetWindowManager().ForgetWindow(this);
}

// The action leads the button's press to this window's OnAction. Null when no button of that name
// is found, so callers have to check.
TButton* CWindow::BindButton(const TString& name)
{
    TButton* button = WindowCast<TButton>(FindChild(name, -1), &TButton::Create);
    if (button)
        button->SetAction(new CAction(this));
    return button;
}

bool CWindow::OnMouseButton(const TPoint& point, int button)
{
    // Stored before routing, so that a handler calling Check during the same event already finds
    // its serial kept.
    mEventSerial.Store();
    return RouteMouseButton(point, button, mOpen);
}

bool CWindow::OnMouseLeave()
{
    return false;
}

bool CWindow::OnFrameworkMouseHover(const TPoint& point)
{
    return OnMouseHover(point);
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

void CWindow::AddInputListener(EInputListener kind)
{
    GetWindowManager().AddListener(kind, this);
}

void CWindow::RemoveInputListener(EInputListener kind)
{
    GetWindowManager().RemoveListener(kind, this);
}

void CWindow::SetSubtreeAlpha(float alpha)
{
    CWindowFader fader(alpha);
    fader.Visit(this);
}

bool CWindow::IsDropTarget()
{
    return mDropTarget;
}

bool CWindow::IsVisible()
{
    return GetFlags() & kWindowVisible;
}

bool CWindow::IsStill()
{
    return false;
}

void CWindow::Open()
{
    // Opened again while it shows, it stays the screen it was.
    if (!mOpen || !IsVisible())
        mScreenOpening = GetWindowManager().NumberScreenOpening();
    // Set only after the test above, which needs the old state to tell a new opening from a
    // repeated one.
    mOpen = true;
    SetFlags(GetFlags() | kWindowVisible);
}

bool CWindow::IsOpen()
{
    // Both are needed: SetWindowVisible can clear the visible flag and leave mOpen set.
    return mOpen && IsVisible();
}

bool CWindow::IsSelectable()
{
    return mSelectable;
}

// The bar must not be null. Becoming its owner is what brings the bar's moves to this window's
// OnScrollbarMoved.
void CWindow::AttachScrollbar(CScrollbar* scrollbar)
{
    mScrollbar = scrollbar;
    scrollbar->SetOwner(this);
}

void CWindow::AttachSecondScrollbar(CScrollbar* scrollbar)
{
    mScrollbar2 = scrollbar;
    scrollbar->SetOwner(this);
}

// Gives an empty text for an empty label, and also when there is no application or it has no
// string table.
TString CWindow::LookupString(const TString& label)
{
    TString text;
    if (label.Length() == 0)
        return text;
    TApplication* application = TApplication::Instance();
    if (TStringTable* strings = application ? application->GetStringTable() : nullptr)
        strings->Lookup(text, label, TString(), TString(), TString(), TString(), TString());
    return text;
}

bool CWindow::IsHitTarget()
{
    return true;
}

// The precise flag is ignored here: the window's screen rectangle is the whole test.
// ContainsSpritePoint is the one that looks at texels.
bool CWindow::ContainsPoint(TPoint point, bool)
{
    return ScreenRectContains(*this, point);
}

EHandRank CWindow::GetHandRank()
{
    return EHandRank::kNone;
}

bool CWindow::TakesCarriedWorkers()
{
    return false;
}

bool CWindow::ContainsSpritePoint(TPoint point, bool precise, TSprite* sprite, TVec2 scale)
{
    // The least opacity of a texel that counts as a hit.
    constexpr int kHitThreshold = 30;
    // The rectangle is tested first, so that texels are read only for points within it. The call
    // names CWindow so that an override built on this method is not entered again.
    if (!CWindow::ContainsPoint(point, precise))
        return false;
    if (!precise || !sprite)
        return true;
    TPoint origin{0, 0};
    ClientToScreen(origin);
    TDrawParams params;
    params.mTransform.m[0][0] = scale.x;
    params.mTransform.m[1][1] = scale.y;
    // The sprite is asked in the window's own coordinates: the point (130, 80) on a window at
    // (100, 50) is tested at (30, 30).
    return sprite->HitTest(point.x - origin.x, point.y - origin.y, params, kHitThreshold, 0);
}

bool CWindow::IsUnderMouse()
{
    const CCursor& cursor = GetCursor();
    return GetWindowManager().IsWindowAt(TPoint{cursor.mX, cursor.mY}, this, false);
}

void CWindow::Show()
{
    SetFlags(GetFlags() | kWindowVisible);
    mOpen = false;
}

void CWindow::Hide()
{
    SetFlags(GetFlags() & ~kWindowVisible);
    mOpen = false;
}

// Selecting the window and dropping what the cursor carries happen whether or not it is open; a
// false result only says that the press was not claimed.
bool CWindow::OnMouseDown(TPoint)
{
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
    // The second bar is asked first; a bar that took the step ends the
    // question.
    const bool taken = (mScrollbar2 && static_cast<IWindow*>(mScrollbar2)->OnWheelDown())
                       || (mScrollbar && static_cast<IWindow*>(mScrollbar)->OnWheelDown());
    // On a window that is not open the bar has moved all the same, but the turn is reported as
    // unhandled.
    return taken && mOpen;
}

bool CWindow::OnWheelUp()
{
    // CScrollbar's own wheel handlers return true even at the end of the range, so the first bar
    // gets no turn while such a bar is attached as the second.
    const bool taken = (mScrollbar2 && static_cast<IWindow*>(mScrollbar2)->OnWheelUp())
                       || (mScrollbar && static_cast<IWindow*>(mScrollbar)->OnWheelUp());
    return taken && mOpen;
}

} // namespace ui
