// The money notice.
#include "game/tutorials/tipmoney.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/screencover.h"

#include <algorithm>

namespace ui {

namespace {

// Fades a notice in and out and keeps its text and place current from a frame timer. Show and Hide
// mainly set the fade's direction; OnTimer then reads the clock and the level's money, decides
// whether to hide, rewrites the missing amount, moves the window and steps the alpha. The sign of
// mFadeRate separates showing from hiding, and an mHideTime of -1 means no deadline.
constexpr float kFadeRate = 3.0f;
constexpr float kShowSeconds = 7.5f;
constexpr uint32_t kSoundNotice = core::MakeId("WASB");
constexpr char kShortLabel[] = "IDS_TIPMONEY_SHORT";
// Room between the notice and the balloon beside it.
constexpr int kBalloonGap = 6;

} // namespace

void CTipMoney::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    CWindow::Hide();
    mText = WindowCast<TText>(FindChild("Text_Message", -1), &TText::Create);
    mHome = TPoint{GetRect().mLeft, GetRect().mTop};
    mHideTime = -1.0f;
    mAlpha = 0.0f;
    mFadeRate = -kFadeRate;
    mThreshold = 0;
    mNow = GetTime();
    mClock.Start(mNow);
    StartFrameTimer(*this);
}

void CTipMoney::SetValue(int32_t amount)
{
    mThreshold = amount;
}

void CTipMoney::HideNow()
{
    CWindow::Hide();
}

float CTipMoney::GetTime()
{
    return GameTime();
}

void CTipMoney::Show()
{
    // While the rate is positive, a repeated call keeps the alpha and the deadline, so it does not
    // extend the 7.5 seconds.
    if (mFadeRate <= 0.0f) {
        mAlpha = 0.0f;
        mFadeRate = kFadeRate;
        mHideTime = GetTime() + kShowSeconds;
    }
    CWindow::Show();
    // Updates text, place and alpha at once instead of a frame later.
    OnTimer();
    engine::GetGameEngine().PlaySound(kSoundNotice, false);
}

void CTipMoney::Hide()
{
    // OnTimer may call this on many frames in a row; the guard keeps later calls from setting the
    // alpha back to 1.
    if (mFadeRate > 0.0f) {
        mAlpha = 1.0f;
        mFadeRate = -kFadeRate;
        mHideTime = -1.0f;
    }
}

bool CTipMoney::OnTimer()
{
    mNow = GetTime();
    mDelta = mClock.Elapsed(mNow);
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    const int32_t money = level ? level->mBudget.mMoney : 0;
    if (money >= mThreshold || (mHideTime != -1.0f && mNow > mHideTime))
        Hide();
    if (mText) {
        TString text = LookupString(kShortLabel);
        // The subtraction is done in 64 bits so that it cannot overflow. A threshold of 500 with
        // 320 in hand shows 180; money above the threshold shows 0.
        const int64_t lacking = std::clamp<int64_t>(static_cast<int64_t>(mThreshold) - money, 0, INT32_MAX);
        text.Replace("*", engine::CGameEngine::FormatMoney(static_cast<int32_t>(lacking)), 0);
        mText->SetLabel(text);
    }
    Place();
    if (StepFade(mAlpha, mFadeRate, mDelta))
        HideNow();
    SetSubtreeAlpha(mAlpha);
    return true;
}

void CTipMoney::Place()
{
    TWindow* menu = GetWindowManager().GetCached(CWindowManager::Slot::BuildPanel);
    TWindow* balloon = IsWindowVisible(menu) ? menu->FindChild("Bitmap_MonthReward", -1) : nullptr;
    TPoint at = mHome;
    if (IsWindowVisible(balloon)) {
        // Where the notice would stand on the screen, and the balloon there.
        const TRect here = GetScreenRect();
        // Converts between parent and screen coordinates. The overlap is tested at the home place,
        // not the current one, so a notice that has moved aside does not jump back while the
        // balloon is still there.
        const TPoint offset{here.mLeft - GetRect().mLeft, here.mTop - GetRect().mTop};
        const int width = GetWidth();
        const TRect home(mHome.x + offset.x, mHome.y + offset.y, mHome.x + offset.x + width,
                         mHome.y + offset.y + GetHeight());
        const TRect cover = balloon->GetScreenRect();
        if (home.mLeft < cover.mRight && cover.mLeft < home.mRight && home.mTop < cover.mBottom &&
            cover.mTop < home.mBottom) {
            // For a balloon from 200 to 300 and a width of 150, right is 306 and is taken if 456
            // fits the view; otherwise left is 44.
            const int right = cover.mRight + kBalloonGap;
            const int left = std::max(cover.mLeft - kBalloonGap - width, 0);
            at.x = (right + width <= engine::CLevel::kViewWidth ? right : left) - offset.x;
        }
    }
    if (at.x != GetRect().mLeft || at.y != GetRect().mTop)
        MoveTo(at.x, at.y);
}

} // namespace ui
