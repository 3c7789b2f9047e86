// The objective list of the level screen.
#include "game/ui/panels/objectives.h"

#include "core/platform/log.h"
#include "core/services/social/facebookmanager.h"
#include "core/windows/text.h"
#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/level.h"
#include "game/engine/objective.h"
#include "game/ui/panels/objectivemain.h"

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Lines on one row keep this gap; a new row starts this far from the left,
// overlapping the previous row by a few pixels.
constexpr int kLineGap = 10;
constexpr int kRowLeft = 25;
constexpr int kRowOverlap = 5;
// The social button's holder: shown a second after the screen comes up,
// faded in over half a second.
constexpr float kSocialDelay = 1.0f;
constexpr float kSocialFadeRate = 2.0f;

} // namespace

void CObjectives::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    for (int i = 0; i < kLineCount; ++i) {
        // A line missing from the layout stays null, and the loops below test for it.
        mLines[i] = WindowCast<CObjectiveMain>(FindChild(TString::Format("MainObjective%.2d", i), -1));
        if (mLines[i])
            mLines[i]->CWindow::Hide();
        else
            WriteLog("Objectives: the layout has no \"MainObjective%.2d\"; the line is left out.\n", i);
    }
    mTitle = FindChild("Text_Title", -1);
    mSeal = WindowCast<TText>(FindChild("Text_Seal", -1), &TText::Create);
    mSocialHolder = FindChild("Facebook_Button_Holder", -1);
    if (!WYFacebook::IsFacebookEnabled())
        SetWindowVisible(mSocialHolder, false);
    // A CWindow holder is faded together with its children; any other window gets its own alpha.
    // OnTimer makes the same choice.
    if (CWindow* holder = WindowCast<CWindow>(mSocialHolder)) {
        holder->Hide();
        holder->SetSubtreeAlpha(0.0f);
    } else {
        SetWindowVisible(mSocialHolder, false);
        SetWindowAlpha(mSocialHolder, 0.0f);
    }
    mSocialAlpha = 0.0f;
    // -1 means the countdown has not started. Once started it stops at 0 and does not return to
    // -1, so the button comes up once.
    mSocialDelay = -1.0f;
    // Fills the lines before they are laid out, because SetObjective sets each line's width and
    // LayOutLines places lines by those widths.
    OnTimer();
    LayOutLines();
    StartFrameTimer(*this);
}

void CObjectives::LayOutLines()
{
    const int width = GetWidth();
    for (int i = 1; i < kLineCount; ++i) {
        CObjectiveMain* previous = mLines[i - 1];
        CObjectiveMain* line = mLines[i];
        // A missing line breaks the chain: the line after it keeps its place from the layout.
        if (!previous || !line)
            continue;
        const TRect& before = previous->GetRect();
        // In a width of 400, a previous line at 25 that is 180 wide leaves room for one of 170,
        // since 25 + 180 + 170 + 10 = 385; it goes to x 215. One of 190 makes 405 and starts a new
        // row.
        if (before.mLeft + previous->GetWidth() + line->GetWidth() + kLineGap < width)
            line->MoveTo(before.mLeft + previous->GetWidth() + kLineGap, before.mTop);
        else
            line->MoveTo(kRowLeft, before.mTop + previous->GetHeight() - kRowOverlap);
    }
}

bool CObjectives::OnTimer()
{
    mDelta = mClock.Elapsed(GameTime());

    std::vector<engine::CObjective*> objectives;
    if (const engine::CLevel* level = engine::CGameEngine::GetLevel())
        level->mObjectives.GetObjectiveList(&objectives, true);
    int line = 0;
    for (engine::CObjective* objective : objectives) {
        if (line == kLineCount)
            break;
        // A waiting objective uses up no line, so the objectives shown fill the lines from 0
        // without gaps.
        if (objective->IsWaiting())
            continue;
        if (mLines[line])
            mLines[line]->SetObjective(objective);
        // Counts the objective even when its line is missing from the layout, so later objectives
        // keep their own lines.
        ++line;
    }
    ShowSeal(line > 0 ? mLines[line - 1] : nullptr);

    if (WYFacebook::IsFacebookEnabled()) {
        // The countdown waits until the level-flow window exists and is hidden; until then this is
        // checked again on each tick.
        if (mSocialDelay == -1.0f && mSocialAlpha != 1.0f) {
            TWindow* result = GetWindowManager().GetCached(CWindowManager::Slot::LevelFlow);
            if (result && !IsWindowVisible(result)) {
                mSocialDelay = kSocialDelay;
                SetWindowVisible(mSocialHolder, true);
            }
        }
        if (mSocialDelay != -1.0f) {
            mSocialDelay -= mDelta;
            if (mSocialDelay <= 0.0f) {
                mSocialDelay = 0.0f;
                // At 2.0 per second a tick of 0.05 adds 0.1, and the sum is capped at 1. The delay
                // resting at 0 keeps this branch running on later ticks.
                mSocialAlpha = std::min(mSocialAlpha + kSocialFadeRate * mDelta, 1.0f);
                if (CWindow* holder = WindowCast<CWindow>(mSocialHolder))
                    holder->SetSubtreeAlpha(mSocialAlpha);
                else
                    SetWindowAlpha(mSocialHolder, mSocialAlpha);
            }
        }
    }
    return true;
}

// A level without data or with a threshold of 0 hides the seal. Without a last line it stays at
// its present height.
void CObjectives::ShowSeal(const CObjectiveMain* last)
{
    if (!mSeal)
        return;
    const core::CLevel* data = engine::CGameEngine::GetLevelData();
    const int32_t threshold = data ? data->mRoyalSealOfQuality : 0;
    SetWindowVisible(mSeal, threshold > 0);
    TString text = LookupString("IDS_OBJECTIVES_ROYAL_SEAL");
    text.Replace("*", engine::CGameEngine::FormatNumber(threshold));
    mSeal->SetLabel(text);
    if (last)
        mSeal->MoveTo(mSeal->GetRect().mLeft, last->GetRect().mTop + last->GetHeight() - kRowOverlap);
}

// The answer is as fresh as the last OnTimer, which hands the objectives to the lines;
// CObjectiveCompleted calls that first for this reason.
TPoint CObjectives::GetObjectiveAnchor(engine::CObjective* objective)
{
    for (CObjectiveMain* line : mLines) {
        if (line && line->GetObjective() == objective)
            return line->GetCheckAnchor();
    }
    return TPoint{};
}

} // namespace ui
