// The tip panel.
#include "game/tutorials/tutorialtip.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/tutorials/tutorialarrow.h"
#include "game/ui/widgets/messagebox.h"
#include "game/ui/widgets/screencover.h"

#include <algorithm>

namespace ui {

namespace {

// Size of the fade rate; its sign gives the direction. mFadeRate is positive while the panel is
// coming in or open, negative while it is fading out or hidden, and Show and Hide both test that
// sign.
constexpr float kFadeRate = 3.0f;
// A tip cannot be clicked away this early.
constexpr float kCloseDelay = 2.0f;
constexpr int kBackgroundDrop = 14;
constexpr int32_t kMoneyTip = 3;
// After three tips in a level only these still reach the panel.
constexpr int32_t kLateTips[] = {12, 13, 14, 15, 16, 17, 19, 20, 21};
// Compared with mQueuedCount, which counts tips accepted into the queue, not tips on screen.
// Showing or hiding a tip leaves the count alone; Close lowers it for a tip it takes out of the
// queue.
constexpr int kLateFrom = 3;
constexpr uint32_t kSoundPanel = core::MakeId("DGP1");
constexpr uint32_t kSoundMoney = core::MakeId("WASB");
constexpr char kSkipButton[] = "Button_Tutorial_Skip";

bool IsSlotShown(CWindowManager::Slot slot)
{
    return IsWindowVisible(GetWindowManager().GetCached(slot));
}

// A tip opens over none of these: a question, a dialog, a shop or a game
// the player is busy with. It waits until they close.
bool IsPlayerBusy()
{
    using Slot = CWindowManager::Slot;
    for (Slot slot : {Slot::Messagebox, Slot::Demolish, Slot::Gathering, Slot::Minishop, Slot::MiniforceUpgrades,
                      Slot::BuildPanel, Slot::WoodProcessingMiniGame, Slot::FruitMiniGame, Slot::Burglar,
                      Slot::LevelEvent, Slot::LevelRequest, Slot::Paused, Slot::Quit, Slot::Options}) {
        if (IsSlotShown(slot))
            return true;
    }
    return false;
}

} // namespace

CTutorialTip::CTutorialTip()
{
    engine::GetGameEngine().Attach(this);
}

// Pairs with the Attach in the constructor, so the engine does not go on notifying a destroyed
// window.
CTutorialTip::~CTutorialTip()
{
    engine::GetGameEngine().Detach(this);
}

void CTutorialTip::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mClock.Start(GameTime());
    mAlpha = 0.0f;
    // Starts in the hidden state: Show begins a fade-in when the rate is zero or below, so a
    // positive value here would leave the first tip without its fade, sound and close delay.
    mFadeRate = -kFadeRate;
    mCurrent = nullptr;
    mQueuedCount = 0;
    mCharacter = 0;
    mText = FindChild("Text_Message", -1);
    mSkipButton = BindButton(kSkipButton);
    mBackground = FindChild("Bitmap_Background", -1);
    TWindow* parent = GetParent();
    for (int i = 0; i < 2; ++i) {
        // The pictures hang from the parent, as Bitmap_Character00 and 01, so hiding this window
        // does not hide them. Show and HideNow switch them separately.
        mCharacters[i] = parent ? parent->FindChild(TString::Format("Bitmap_Character%.2d", i), -1) : nullptr;
        SetWindowVisible(mCharacters[i], false);
    }
    for (int i = 0; i < kArrowCount; ++i) {
        mArrows[i] = parent ? WindowCast<CTutorialArrow>(parent->FindChild(TString::Format("TutorialArrow%.2d", i), -1))
                            : nullptr;
    }
    // Clicks reach the panel wherever they land, as they reach the
    // tutorial panel.
    AddInputListener(kListenLeftDown);
    AddInputListener(kListenRightDown);
    CWindow::Hide();
    StartFrameTimer(*this);
}

float CTutorialTip::GetTime()
{
    // Repeats the last time read while the pause or quit window is up, so OnTimer sees no time
    // pass and the fade and arrows hold still.
    if (IsSlotShown(CWindowManager::Slot::Paused) || IsSlotShown(CWindowManager::Slot::Quit))
        return mNow;
    return InterfaceTime();
}

void CTutorialTip::Notify(const engine::CGameEngineChanges& changes)
{
    // While the tutorial panel is on screen, both show and close changes are dropped here, not
    // kept for later.
    if (IsSlotShown(CWindowManager::Slot::Tutorial))
        return;
    std::vector<engine::CTutorialTip*> tips;
    changes.GetChangedTips(&tips, true);
    if (changes.mFlags & engine::CGameEngineChanges::kTipShow) {
        for (engine::CTutorialTip* tip : tips) {
            if (auto* custom = dynamic_cast<tutorials::CCustomTip*>(tip))
                Queue(*custom);
        }
    }
    if (changes.mFlags & engine::CGameEngineChanges::kTipClose) {
        for (engine::CTutorialTip* tip : tips) {
            if (auto* custom = dynamic_cast<tutorials::CCustomTip*>(tip))
                Close(*custom);
        }
    }
}

void CTutorialTip::Queue(const tutorials::CCustomTip& tip)
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile();
    const bool money = tip.mId == kMoneyTip;
    const bool tipsOff = (profile ? profile->GetInt("tipsenabled", 1) : 1) == 0;
    const bool late = std::find(std::begin(kLateTips), std::end(kLateTips), tip.mId) != std::end(kLateTips);
    // A money tip turned away for one of these reasons still reaches the player through
    // OpenTipMoney, with its value. Other tips are just dropped. Id 3 is not among the late tips,
    // so with three tips already counted the money tip takes this way too.
    if ((money && tipsOff) || tip.mShownBefore || (mQueuedCount >= kLateFrom && !late)) {
        if (money)
            GetWindowManager().OpenTipMoney(tip.mValue);
        return;
    }
    // A tip holds its slot from queueing until it is hidden or closed, so this refuses a second
    // copy of one that is waiting or on screen.
    for (const tutorials::CCustomTip& slot : mSlots) {
        if (slot.mInUse && slot.mId == tip.mId)
            return;
    }
    engine.GetTips().SetTipShown(tip.mId, true);
    auto free = std::find_if(std::begin(mSlots), std::end(mSlots),
                             [](const tutorials::CCustomTip& slot) { return !slot.mInUse; });
    if (free == std::end(mSlots))
        return;
    // mPending holds pointers into mSlots, so the queue works on this copy and does not depend on
    // the engine's tip object.
    free->CopyDisplay(tip);
    free->mInUse = true;
    ++mQueuedCount;
    if (!money) {
        mPending.push_back(free);
        return;
    }
    // HideNow removes the front of mPending, so it must run before the money tip is inserted
    // there; in the other order it would discard the money tip itself.
    HideNow();
    mPending.insert(mPending.begin(), free);
    engine.PlaySound(kSoundMoney, false);
}

void CTutorialTip::Close(const tutorials::CCustomTip& tip)
{
    // The tip on screen fades out and keeps its slot until HideNow releases it; one still waiting
    // is taken out of the queue at once.
    if (mCurrent && mCurrent->mId == tip.mId) {
        Hide();
        return;
    }
    const auto found = std::find_if(mPending.begin(), mPending.end(),
                                    [&tip](const tutorials::CCustomTip* slot) { return slot->mId == tip.mId; });
    if (found == mPending.end())
        return;
    (*found)->mInUse = false;
    mPending.erase(found);
    // Takes back what Queue recorded: with the mark cleared and the count lowered, the tip can be
    // queued again and does not use up one of the first three places.
    engine::GetGameEngine().GetTips().SetTipShown(tip.mId, false);
    --mQueuedCount;
}

bool CTutorialTip::OnTimer()
{
    mNow = GetTime();
    mDelta = mClock.Elapsed(mNow);
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if ((level && level->IsOver()) || IsSlotShown(CWindowManager::Slot::LevelFlow)) {
        if (IsVisible())
            HideNow();
        return true;
    }
    // The money tip answers a purchase the player just made in the shop or
    // menu still open, so it is the one tip that does not wait for them.
    if (!IsVisible() && !mPending.empty() && (mPending.front()->mId == kMoneyTip || !IsPlayerBusy())) {
        // The tip stays at the front of mPending while it is on screen; HideNow removes it later.
        // ShowTip comes before Show because Show uses the mCharacter it sets.
        tutorials::CCustomTip* next = mPending.front();
        ShowTip(next);
        Show();
        if (engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile())
            profile->SetTipShown(next->mId, true);
        return true;
    }
    // Only a fade-out ends in HideNow: the hidden panel's fade stays below
    // zero, and hiding again would hide the character picture the tutorial
    // panel shares with it.
    if (StepFade(mAlpha, mFadeRate, mDelta) && IsVisible())
        HideNow();
    SetSubtreeAlpha(mAlpha);
    for (int i = 0; i < mArrowCount; ++i)
        mArrows[i]->Update(mDelta);
    return true;
}

void CTutorialTip::ShowTip(tutorials::CCustomTip* slot)
{
    mCurrent = slot;
    for (CTutorialArrow* arrow : mArrows) {
        if (arrow)
            arrow->Hide();
    }
    // Any value other than 1 selects picture 0, which keeps the index inside the two-entry array.
    mCharacter = slot->mCharacter == 1 ? 1 : 0;
    TWindow* character = mCharacters[mCharacter];
    SetWindowVisible(character, true);
    if (character)
        character->MoveTo(slot->mPanelX, slot->mPanelY);
    // The background sits to the right of the character and slightly lower. With the panel at
    // (100, 200) and a picture 80 wide it goes to (180, 214); without a picture it goes to (100,
    // 214).
    if (mBackground)
        mBackground->MoveTo(slot->mPanelX + (character ? character->GetWidth() : 0), slot->mPanelY + kBackgroundDrop);
    if (auto* text = WindowCast<TText>(mText, &TText::Create))
        text->SetLabel(LookupString(slot->mTextId));
    mArrowCount = 0;
    CWindowManager& manager = GetWindowManager();
    const bool used[] = {slot->mUseHighlight1, slot->mUseHighlight2};
    for (int i = 0; i < 2; ++i) {
        // Indexed by arrows used so far, not by highlight: if only the second highlight is in use,
        // it gets arrow 0. The first mArrowCount entries are therefore set and not null, which
        // OnTimer and HideArrowsInUse rely on.
        CTutorialArrow* arrow = mArrows[mArrowCount];
        if (!used[i] || !arrow)
            continue;
        const tutorials::CHighlightSpec& highlight = slot->mHighlights[i];
        arrow->PointAt(highlight.mOffsetX, highlight.mOffsetY, highlight.mDirection,
                       manager.FindWindowByName(highlight.mParentName), manager.FindWindowByName(highlight.mTargetName));
        ++mArrowCount;
        arrow->Show();
    }
}

void CTutorialTip::Show()
{
    if (mFadeRate <= 0.0f) {
        mAlpha = 0.0f;
        mFadeRate = kFadeRate;
        SetWindowVisible(mCharacters[mCharacter], true);
        engine::GetGameEngine().PlaySound(kSoundPanel, false);
        // Shown at game time 10, the tip ignores closing clicks until 12.
        mCloseTime = GameTime() + kCloseDelay;
    }
    CWindow::Show();
    // Runs one step at once so the new alpha is applied without waiting for the next tick. The
    // window is visible by now, so OnTimer does not open the tip a second time.
    OnTimer();
}

void CTutorialTip::HideArrowsInUse()
{
    for (int i = 0; i < mArrowCount; ++i)
        mArrows[i]->Hide();
    mArrowCount = 0;
}

void CTutorialTip::Hide()
{
    // Starts the fade-out from full alpha, even if the fade-in was not finished. A second call
    // during the fade finds a negative rate and does not restart it. The arrows go at once, the
    // panel when OnTimer sees the fade end.
    if (mFadeRate > 0.0f) {
        mAlpha = 1.0f;
        mFadeRate = -kFadeRate;
    }
    HideArrowsInUse();
    mCurrent = nullptr;
}

void CTutorialTip::HideNow()
{
    SetWindowVisible(mCharacters[mCharacter], false);
    CWindow::Hide();
    HideArrowsInUse();
    if (mPending.empty())
        return;
    // Frees the slot for Queue and moves the next waiting tip to the front, where OnTimer picks it
    // up.
    mPending.front()->mInUse = false;
    mPending.erase(mPending.begin());
}

bool CTutorialTip::ContainsPoint(TPoint point, bool)
{
    return IsWindowVisible(this) && IsShownAt(mBackground, point);
}

bool CTutorialTip::OnMouseDown(TPoint point)
{
    // The result tells whether the click hit the background. A click elsewhere can close the tip
    // too, but still returns false.
    const bool own = ContainsPoint(point, true);
    if (IsVisible() && GameTime() >= mCloseTime)
        Hide();
    return own;
}

bool CTutorialTip::OnRightMouseDown(TPoint point)
{
    return OnMouseDown(point);
}

bool CTutorialTip::OnMouseUp(TPoint point)
{
    return ContainsPoint(point, true);
}

bool CTutorialTip::OnRightMouseUp(TPoint point)
{
    return ContainsPoint(point, true);
}

bool CTutorialTip::OnMouseMove(TPoint point)
{
    return ContainsPoint(point, true);
}

void CTutorialTip::OnAction(TWindow* window)
{
    if (!window || window->GetName() != kSkipButton)
        return;
    GetWindowManager().OpenMessageBox(2, this, "IDS_MESSAGEBOX_TITLE_DISABLE_TIPS", "IDS_MESSAGEBOX_MESSAGE_DISABLE_TIPS",
                                      window);
}

void CTutorialTip::OnMessageBoxClosed(CMessagebox* box)
{
    // Any answer but yes leaves the tips enabled and the panel as it is.
    if (!box || box->GetResult() != CMessagebox::kYes)
        return;
    engine::CGameEngine& engine = engine::GetGameEngine();
    // Stored and committed at once, for every later level.
    if (const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile())
        profile->SetInt("tipsenabled", 0);
    engine.GetTips().SetEnabled(false);
    engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventTipsOff, nullptr));
    Hide();
}

} // namespace ui
