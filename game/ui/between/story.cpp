// The story players.
#include "game/ui/between/story.h"

#include "core/platform/log.h"
#include "core/platform/platformevent.h"
#include "game/core/core.h"
#include "game/core/story.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/between/storydlg.h"
#include "game/ui/between/storynps.h"
#include "game/ui/frontend/ending.h"

namespace ui {

namespace {

// Runs a list of story elements and then opens the screen that follows. Begin finds the piece and
// takes the first element of its before or after list; StartElement hands it to one of two child
// windows. That window calls PlayNext when it is done, or the player's Hide after the last
// element. Hide starts a fade, which OnTimer steps until it can call OnFinished. mElement holds
// the place in the list, and mBefore must be set before Begin because it picks the list.
constexpr float kBackgroundGrey = 25.0f / 255.0f;
// The rules framing the picture band of the vignette windows.
constexpr float kUpperRule = 123.0f;
constexpr float kLowerRule = 426.0f;
constexpr float kRuleGrey = 0.8f;

} // namespace

void CStoryPlayer::PostEvent(tutorials::EGameEvent code)
{
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(code, nullptr));
}

CStoryPlayer* GetStoryPlayer()
{
    CWindowManager& manager = GetWindowManager();
    // The story wins when both slots are filled.
    if (auto* story = WindowCast<CStory>(manager.GetCached(CWindowManager::Slot::Story)))
        return story;
    return WindowCast<CEnding>(manager.GetCached(CWindowManager::Slot::Ending));
}

void CStoryPlayer::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mNarrated = WindowCast<CStoryNps>(FindChild("StoryNps", -1));
    mDialogue = WindowCast<CStoryDlg>(FindChild("StoryDlg", -1));
    if (!mNarrated || !mDialogue)
        WriteLog("Story: \"StoryNps\" or \"StoryDlg\" is missing from %s", GetName().CStr());
    if (mNarrated)
        mNarrated->Hide();
    if (mDialogue)
        mDialogue->Hide();
    // The base Hide is called by name, since the player's own would start a fade-out instead of
    // hiding the window.
    CWindow::Hide();
    StartFrameTimer(*this);
}

void CStoryPlayer::Show()
{
    mFade.OpenFromBlack(*this, mClock);
    PostEvent(tutorials::kEventStoryStarts);
    OnShown();
    GetWindowManager().StartFadeIn(1.0f, true);
}

void CStoryPlayer::Hide()
{
    // The clock restarts so that the fade counts from this call. Going from 1 at a rate of -1 it
    // takes one unit of clock time, and then OnTimer calls OnFinished.
    mClock.Start(InterfaceTime());
    mFade.mFade = 1.0f;
    mFade.mFadeRate = -1.0f;
    GetWindowManager().StartFadeOut(-1.0f, true);
}

void CStoryPlayer::Begin()
{
    const core::CCore* core = engine::CGameEngine::GetCore();
    mPiece = core ? &core->mStory.GetPiece(GetPieceIndex()) : nullptr;
    mElement = nullptr;
    if (!mPiece) {
        OnFinished();
        return;
    }
    mElement = mBefore ? mPiece->GetFirstBefore() : mPiece->GetFirstAfter();
    // An empty list finishes at once, so the following screen opens without a story.
    if (!mElement) {
        OnFinished();
        return;
    }
    StartElement(nullptr);
}

void CStoryPlayer::StartElement(const core::CStoryVignette* previous)
{
    // If either window is missing the story is skipped, because an element without its window
    // would never report its end.
    if (!mNarrated || !mDialogue) {
        OnFinished();
        return;
    }
    if (mElement->GetType() == core::CStoryElement::kNarrated) {
        mNarrated->SetElement(static_cast<const core::CStoryNps*>(mElement), previous);
        mNarrated->Show();
        mDialogue->Hide();
    } else {
        mDialogue->SetElement(static_cast<const core::CStoryDlg*>(mElement), previous);
        mNarrated->Hide();
        mDialogue->Show();
    }
}

void CStoryPlayer::PlayNext()
{
    if (!mElement || !mPiece) {
        OnFinished();
        return;
    }
    // The type of the element just played tells which window holds its last record, so this is
    // read before mElement moves on. The next element compares its music and sounds with that
    // record.
    const core::CStoryVignette* previous = nullptr;
    if (mElement->GetType() == core::CStoryElement::kNarrated)
        previous = mNarrated ? mNarrated->GetCurrentRecord() : nullptr;
    else
        previous = mDialogue ? mDialogue->GetCurrentRecord() : nullptr;
    mElement = mBefore ? mPiece->GetNextBefore(mElement) : mPiece->GetNextAfter(mElement);
    if (!mElement) {
        OnFinished();
        return;
    }
    StartElement(previous);
}

const core::CStoryElement* CStoryPlayer::PeekNext()
{
    if (!mElement || !mPiece)
        return nullptr;
    // Looks ahead without moving mElement; the vignette windows use this to choose between
    // PlayNext and Hide.
    return mBefore ? mPiece->GetNextBefore(mElement) : mPiece->GetNextAfter(mElement);
}

bool CStoryPlayer::IsFadingOut()
{
    return mFade.IsClosing();
}

float CStoryPlayer::GetFadeValue()
{
    return mFade.mFade;
}

bool CStoryPlayer::StepClock()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    return IsVisible();
}

bool CStoryPlayer::OnTimer()
{
    if (!StepClock())
        return true;
    // When the closing fade has ended, OnFinished takes over and the cover is no longer applied.
    if (mFade.Advance(mDelta)) {
        OnFinished();
        return true;
    }
    mFade.Apply(nullptr);
    return true;
}

bool CStoryPlayer::OnKeyDown(int key, int)
{
    mEventSerial.Store();
    if (key == kKeyCodeEscape) {
        // Hide starts the vignette window's own fade-out, whose end leads on to the next element,
        // so Escape drops one element and not the whole story.
        if (mNarrated && mNarrated->IsVisible())
            mNarrated->Hide();
        if (mDialogue && mDialogue->IsVisible())
            mDialogue->Hide();
    }
    return true;
}

void CStoryPlayer::Draw()
{
    FillScreenRect(0.0f, 0.0f, static_cast<float>(GetWidth()), static_cast<float>(GetRect().mBottom - GetRect().mTop),
                   TColor(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, 1.0f));
}

void CStoryPlayer::PostDraw()
{
    CWindow::PostDraw();
    DrawScreenCover(mFade.mDim);
    // The rules are drawn after the cover, which therefore can't darken them, so their grey is
    // scaled here: at a fade of 0.5 it is 0.4.
    const float grey = kRuleGrey * mFade.mFade;
    const TColor rule(grey, grey, grey, 1.0f);
    FillScreenRect(0.0f, kUpperRule, 800.0f, kUpperRule + 1.0f, rule);
    FillScreenRect(0.0f, kLowerRule, 800.0f, kLowerRule + 1.0f, rule);
}

void CStory::PostCreate(TWindowStyle& description)
{
    CStoryPlayer::PostCreate(description);
    mPiece = nullptr;
    mRewardDue = false;
}

void CStory::Start(int level, bool rewardDue, bool before, bool newlyEarned)
{
    // The fields are set before Begin, which needs mLevel and mBefore (level 1 plays piece 0) and
    // may call OnFinished at once, which reads the other two.
    mLevel = level;
    mRewardDue = rewardDue;
    mBefore = before;
    mNewlyEarned = newlyEarned;
    Begin();
}

void CStory::OnFinished()
{
    CWindowManager& manager = GetWindowManager();
    CWindow::Hide();
    manager.SetCursorKind(kCursorNormal);
    const int level = mLevel;
    // After level 12 the map opens when no reward is due, otherwise the reward screen. Level 35
    // leads to the reward screen in both cases.
    if (mBefore)
        manager.OpenLevelScreen();
    else if (!mRewardDue && level != kLastLevel)
        manager.OpenProgressMap(level);
    else
        manager.OpenMetaReward(level, mNewlyEarned, level == kLastLevel);
    PostEvent(tutorials::kEventStoryEnds);
}

} // namespace ui
