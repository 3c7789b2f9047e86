/*
 * Fills, places and fades one box about a medal. PostCreate finds the child windows and leaves the
 * box hidden; SetMedal then sets its text and position, while Show and Hide only choose the
 * direction of the fade. OnTimer moves the fade on by the elapsed time and does the real hiding
 * once it has run out. The sign of mFadeRate ties these together: negative means hidden or on the
 * way out.
 */
#include "game/ui/medalinfo.h"

#include "core/platform/log.h"
#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/medal.h"
#include "game/ui/screencover.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float kFadeRate = 3.0f;
// The box keeps this far from the medal; below it, further to clear the
// pointer.
constexpr int kGap = 20;
constexpr int kBelowGap = 80;
constexpr int kScreenWidth = 800;

constexpr const char* kPointerNames[] = {"Bitmap_MedalInfo_Left", "Bitmap_MedalInfo_Up", "Bitmap_MedalInfo_Right",
                                         "Bitmap_MedalInfo_Down"};

float RealTime()
{
    return engine::GetGameEngine().GetClock().GetInterfaceTime();
}

} // namespace

void CMedalInfo::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    for (size_t i = 0; i < mPointers.size(); ++i) {
        mPointers[i] = FindChild(kPointerNames[i], -1);
        if (!mPointers[i])
            WriteLog("Medal info: the layout has no \"%s\".", kPointerNames[i]);
    }
    mText = FindChild("Text_Medal", -1);
    if (!mText)
        WriteLog("Medal info: the layout has no \"Text_Medal\".");
    mFade = 0.0f;
    mFadeRate = -kFadeRate;
    // The base Hide is called directly, because this class's own Hide does no more than turn the
    // fade round.
    CWindow::Hide();
}

void CMedalInfo::SetMedal(CMedal* medal)
{
    mMedal = medal;
    if (!medal)
        return;
    const TRect rect = medal->GetScreenRect();
    const int cx = rect.mLeft + (rect.mRight - rect.mLeft) / 2;
    const int cy = rect.mTop + (rect.mBottom - rect.mTop) / 2;
    const int w = GetWidth();
    const int h = GetHeight();
    if (auto* text = WindowCast<TText>(mText, &TText::Create))
        text->SetLabel(GetMedalText(*this, medal->GetMedal()));
    for (TWindow* pointer : mPointers)
        SetWindowVisible(pointer, false);

    // The first placement that fits the screen's width: above, left, right,
    // else below.
    TPoint corner{cx - w / 2, cy + kBelowGap};
    TWindow* pointer = mPointers[3];
    // A box of 200 by 100 for a medal centred at (60, 300) would start at x -40 above it and at
    // -160 on its left, so it goes to the right, at (80, 250).
    if (cy - h - kGap >= 0 && cx - w / 2 >= 1 && cx + w / 2 <= kScreenWidth - 1) {
        corner = TPoint{cx - w / 2, cy - h - kGap};
        pointer = mPointers[1];
    } else if (cx - w - kGap >= 0) {
        corner = TPoint{cx - w - kGap, cy - h / 2};
        pointer = mPointers[0];
    } else if (cx + w + kGap <= kScreenWidth) {
        corner = TPoint{cx + kGap, cy - h / 2};
        pointer = mPointers[2];
    }
    SetWindowVisible(pointer, true);
    MoveTo(corner.x, corner.y);
}

void CMedalInfo::Show()
{
    // Only a box that is hidden or fading out starts again from 0; a further Show during the
    // fade-in leaves the fade alone.
    if (mFadeRate < 0.0f) {
        mFade = 0.0f;
        mFadeRate = kFadeRate;
        mLastTime = mNow = RealTime();
    }
    CWindow::Show();
    OnTimer();
    SetTimer(16, true, false, false);
}

void CMedalInfo::Hide()
{
    if (mFadeRate > 0.0f) {
        mFade = 1.0f;
        mFadeRate = -kFadeRate;
    }
}

bool CMedalInfo::OnTimer()
{
    mNow = RealTime();
    mDelta = mNow - mLastTime;
    mLastTime = mNow;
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

} // namespace ui
