// What the estate map's level popup and the medal cabinet's info box share.
#include "game/ui/widgets/infobox.h"

#include "game/ui/widgets/screencover.h"

namespace ui {

namespace {

constexpr float kFadeRate = 3.0f;
// The box keeps this far from the window; below it, further to clear the
// pointer.
constexpr int kGap = 20;
constexpr int kBelowGap = 80;
constexpr int kScreenWidth = 800;

enum Place { kLeft, kAbove, kRight, kBelow };

} // namespace

void CInfoBox::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mFade = 0.0f;
    mFadeRate = -kFadeRate;
    CWindow::Hide();
}

void CInfoBox::Show()
{
    if (StartFadeIn(mFade, mFadeRate, kFadeRate)) {
        mClock.Start(InterfaceTime());
    }
    CWindow::Show();
    OnTimer();
    StartFrameTimer(*this);
}

void CInfoBox::Hide()
{
    StartFadeOut(mFade, mFadeRate, kFadeRate);
}

bool CInfoBox::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!IsVisible())
        return true;
    if (StepFade(mFade, mFadeRate, mDelta)) {
        // The orphaned task ends itself on its next run.
        DetachWindowAnim();
        CWindow::Hide();
    }
    SetSubtreeAlpha(mFade);
    return true;
}

void CInfoBox::PlaceNextTo(const TWindow& window, const TPointers& pointers)
{
    const TRect rect = window.GetScreenRect();
    const int cx = rect.mLeft + (rect.mRight - rect.mLeft) / 2;
    const int cy = rect.mTop + (rect.mBottom - rect.mTop) / 2;
    const int w = GetWidth();
    const int h = GetHeight();
    Place place = kBelow;
    TPoint corner{cx - w / 2, cy + kBelowGap};
    if (cy - h - kGap >= 0 && cx - w / 2 > 0 && cx + w / 2 < kScreenWidth) {
        place = kAbove;
        corner = TPoint{cx - w / 2, cy - h - kGap};
    } else if (cx - w - kGap >= 0) {
        place = kLeft;
        corner = TPoint{cx - w - kGap, cy - h / 2};
    } else if (cx + w + kGap <= kScreenWidth) {
        place = kRight;
        corner = TPoint{cx + kGap, cy - h / 2};
    }
    for (size_t i = 0; i < pointers.size(); ++i)
        SetWindowVisible(pointers[i], i == static_cast<size_t>(place));
    MoveTo(corner.x, corner.y);
}

} // namespace ui
