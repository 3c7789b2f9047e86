/*
 * Runs a popup whose content, place and fade are set separately. SetLevel writes the texts and
 * PlaceBeside picks a side of the given window, and neither of them shows the popup. Show and Hide
 * flip the sign of mFadeRate; the timer turns real time into opacity and hides the window when the
 * fade drops below 0. PostCreate has to run first, as it looks up the child windows that the other
 * methods use.
 */
#include "game/ui/metastructurelevelinfo.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/ui/metastructure.h"

#include <algorithm>

namespace ui {

namespace {

constexpr float kFadeRate = 3.0f;
// The popup keeps this far from the window it points at.
constexpr int kGap = 20;
constexpr int kBelowGap = 80;
constexpr int kScreenWidth = 800;

float RealTime()
{
    return engine::GetGameEngine().GetClock().GetInterfaceTime();
}

void SetLabel(TWindow* window, const TString& text)
{
    if (auto* label = WindowCast<TText>(window, &TText::Create))
        label->SetLabel(text);
}

} // namespace

void CMetaStructureLevelInfo::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mPointerLeft = FindChild("Bitmap_LevelInfo_Left", -1);
    mPointerUp = FindChild("Bitmap_LevelInfo_Up", -1);
    mPointerRight = FindChild("Bitmap_LevelInfo_Right", -1);
    mPointerDown = FindChild("Bitmap_LevelInfo_Down", -1);
    mLevelText = FindChild("Text_Level", -1);
    mNobleMessage = FindChild("Text_NobleMessage", -1);
    mBestScore = FindChild("Text_BestScore", -1);
    mBestTime = FindChild("Text_BestTime", -1);
    mSealReached = FindChild("Text_RoyalSealReached", -1);
    mSealNotReached = FindChild("Text_RoyalSealNotReached", -1);
    mFade = 0.0f;
    mFadeRate = -kFadeRate;
    CWindow::Hide();
}

void CMetaStructureLevelInfo::Show()
{
    if (mFadeRate < 0.0f) {
        mFade = 0.0f;
        mFadeRate = kFadeRate;
        mLastTime = mNow = RealTime();
    }
    CWindow::Show();
    OnTimer();
    SetTimer(16, true, false, false);
}

void CMetaStructureLevelInfo::Hide()
{
    if (mFadeRate > 0.0f) {
        // Fading out starts from full opacity even when the fade-in was cut short, so it takes the
        // same third of a second each time.
        mFade = 1.0f;
        mFadeRate = -kFadeRate;
    }
}

bool CMetaStructureLevelInfo::OnTimer()
{
    mNow = RealTime();
    mDelta = mNow - mLastTime;
    mLastTime = mNow;
    if (!IsVisible())
        return true;
    // At 3 per second a 16 ms step adds 0.048, so a full fade takes about 21 steps.
    mFade = std::min(mFade + mFadeRate * mDelta, 1.0f);
    // The test is strict because Show calls this with the fade at 0 and hardly any time passed;
    // hiding at exactly 0 could close the popup as it opens.
    if (mFade < 0.0f) {
        mFade = 0.0f;
        DetachWindowAnim();
        CWindow::Hide();
    }
    SetSubtreeAlpha(mFade);
    return true;
}

void CMetaStructureLevelInfo::SetLevel(int level)
{
    mLevel = level;
    TString title = LookupString("IDS_METASTRUCTURE_TITLE_LEVEL");
    title.Replace("*", engine::CGameEngine::FormatNumber(level));
    SetLabel(mLevelText, title);
    // With level 5 reached, level 5 shows its record and level 6 only the opening message.
    const bool played = level <= ReadReachedLevel();
    SetWindowVisible(mNobleMessage, !played);
    SetWindowVisible(mBestScore, played);
    SetWindowVisible(mBestTime, played);
    if (!played) {
        SetLabel(mNobleMessage, LookupString(TString::Format("IDS_LEVEL_%d_MESSAGE_START", level)));
        SetWindowVisible(mSealReached, false);
        SetWindowVisible(mSealNotReached, false);
        return;
    }
    // Without a current profile these values stand, and the popup shows zeros and the seal as not
    // reached.
    int score = 0;
    int time = 0;
    bool quality = false;
    if (const engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile())
        profile->GetLevelRecord(level, score, time, quality);
    TString best = LookupString("IDS_METASTRUCTURE_TEXT_BEST_SCORE");
    best.Replace("*", engine::CGameEngine::FormatNumber(score));
    SetLabel(mBestScore, best);
    TString bestTime = LookupString("IDS_METASTRUCTURE_TEXT_BEST_TIME");
    bestTime.Replace("*", engine::CGameEngine::FormatTime(time));
    SetLabel(mBestTime, bestTime);
    SetWindowVisible(mSealReached, quality);
    SetWindowVisible(mSealNotReached, !quality);
}

void CMetaStructureLevelInfo::PlaceBeside(TWindow* window)
{
    mBeside = window;
    if (!window)
        return;
    for (TWindow* pointer : {mPointerLeft, mPointerUp, mPointerRight, mPointerDown})
        SetWindowVisible(pointer, false);
    const TRect rect = window->GetScreenRect();
    const int cx = rect.mLeft + (rect.mRight - rect.mLeft) / 2;
    const int cy = rect.mTop + (rect.mBottom - rect.mTop) / 2;
    const int width = GetWidth();
    const int height = GetRect().mBottom - GetRect().mTop;
    // A popup of 200 by 150 for a window centred at (750, 300) would end at x 850 above it, so it
    // goes to the left, at (530, 225).
    if (cy - height - kGap >= 0 && cx - width / 2 > 0 && cx + width / 2 < kScreenWidth) {
        SetWindowVisible(mPointerUp, true);
        MoveTo(cx - width / 2, cy - height - kGap);
    } else if (cx - width - kGap >= 0) {
        SetWindowVisible(mPointerLeft, true);
        MoveTo(cx - width - kGap, cy - height / 2);
    } else if (cx + width + kGap <= kScreenWidth) {
        SetWindowVisible(mPointerRight, true);
        MoveTo(cx + kGap, cy - height / 2);
    } else {
        SetWindowVisible(mPointerDown, true);
        MoveTo(cx - width / 2, cy + kBelowGap);
    }
}

} // namespace ui
