// The money notice.
#include "game/tutorials/tipmoney.h"

#include "game/engine/gameengine.h"
#include "game/ui/widgets/screencover.h"

namespace ui {

namespace {

constexpr float kFadeRate = 3.0f;
constexpr float kShowSeconds = 7.5f;
constexpr uint32_t kSoundNotice = core::MakeId("WASB");

} // namespace

void CTipMoney::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    CWindow::Hide();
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
    if (mFadeRate <= 0.0f) {
        mAlpha = 0.0f;
        mFadeRate = kFadeRate;
        mHideTime = GetTime() + kShowSeconds;
    }
    CWindow::Show();
    OnTimer();
    engine::GetGameEngine().PlaySound(kSoundNotice, false);
}

void CTipMoney::Hide()
{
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
    if (StepFade(mAlpha, mFadeRate, mDelta))
        HideNow();
    SetSubtreeAlpha(mAlpha);
    return true;
}

} // namespace ui
