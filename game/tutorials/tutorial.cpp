// The tutorial panel.
#include "game/tutorials/tutorial.h"

#include "core/windows/text.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/tutorials/customstep.h"
#include "game/tutorials/tutorialarrow.h"
#include "game/ui/level/level.h"
#include "game/ui/panels/buildpanel.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/messagebox.h"

#include <algorithm>

namespace ui {

namespace {

// While no step back is under way.
constexpr float kNoStepBack = 36000.0f;
// A step back was just asked for; the next tick sets its time.
constexpr float kStepBackRequested = -1.0f;
// Counted from the first tick after StepBack, not from the call: a tick at 10.0 seconds sets the
// hiding of the level for 12.0.
constexpr float kStepBackDelay = 2.0f;
// Alpha gained per second, so a full fade-in takes a third of a second.
constexpr float kFadeSpeed = 3.0f;
// The speech background sits this far below the character's top.
constexpr int kBackgroundDrop = 14;
// The step-back layout belongs to no step, so it has a fixed place instead of a step's mPanelX and
// mPanelY.
constexpr int kStepBackX = 140;
constexpr int kStepBackY = 190;
constexpr uint32_t kSoundPanel = core::MakeId("DGP1");
constexpr char kSkipButton[] = "Button_Tutorial_Skip";
constexpr char kHeldBackText[] = "IDS_TUTORIAL_HELD_BACK";

bool IsSlotShown(CWindowManager::Slot slot)
{
    return IsWindowVisible(GetWindowManager().GetCached(slot));
}

} // namespace

// The engine holds a plain pointer to the panel from here on, so the destructor has to detach it
// again.
CTutorial::CTutorial()
{
    engine::GetGameEngine().Attach(this);
}

CTutorial::~CTutorial()
{
    engine::GetGameEngine().Detach(this);
}

// The message, Skip button and background are looked up in the panel itself, but the characters,
// arrows and reward in its parent. Hiding the panel therefore does not hide those, and Show, Hide
// and ShowStep handle them one by one.
void CTutorial::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    // The field starts at 0.0, which IsSteppingBack takes for a step back under way; until this is
    // set, ShowStep, Show and Hide would all return at once.
    mStepBackTime = kNoStepBack;
    mLevelHidden = false;
    mArrowsUsed = 0;
    mCharacterShown = 0;
    mTutorial = nullptr;
    mMessageText = FindChild("Text_Message", -1);
    mSkipButton = WindowCast<CButton>(BindButton(kSkipButton));
    mBackground = FindChild("Bitmap_Background", -1);
    mFadeSpeed = kFadeSpeed;
    TWindow* parent = GetParent();
    for (int i = 0; i < 2; ++i) {
        mCharacters[i] = parent ? parent->FindChild(TString::Format("Bitmap_Character%.2d", i), -1) : nullptr;
        SetWindowVisible(mCharacters[i], false);
    }
    for (int i = 0; i < kMaxArrows; ++i) {
        mArrows[i] = parent ? WindowCast<CTutorialArrow>(parent->FindChild(TString::Format("TutorialArrow%.2d", i), -1))
                            : nullptr;
    }
    // Since the hit test passes the panel by, it asks for button presses as a listener;
    // OnMouseDown needs them for steps that a click skips.
    AddInputListener(kListenLeftDown);
    AddInputListener(kListenRightDown);
    mReward = parent ? parent->FindChild("Bitmap_Metareward", -1) : nullptr;
    SetWindowVisible(mReward, false);
    // Nothing shows until a step starts.
    CWindow::Hide();
    StartFrameTimer(*this);
}

// True both for the request value and for the set time that replaces it. The exact comparison of
// floats holds because the sentinel is stored as it is and not computed.
bool CTutorial::IsSteppingBack() const
{
    return mStepBackTime != kNoStepBack;
}

// Reads the tutorial's index afresh at each call, so the result can already be the next step
// before ShowStep has laid that one out. It is also null for a step of another type, and callers
// have to check.
tutorials::CCustomStep* CTutorial::CurrentStep() const
{
    return mTutorial ? dynamic_cast<tutorials::CCustomStep*>(mTutorial->GetStep(mTutorial->mIndex)) : nullptr;
}

void CTutorial::HideArrows()
{
    for (CTutorialArrow* arrow : mArrows) {
        if (arrow)
            arrow->Hide();
    }
}

// With a picture 100 wide, the point (140, 190) puts the background at (240, 204). Without a
// picture the width counts as 0 and the background starts at x itself.
void CTutorial::PlaceCharacter(int x, int y)
{
    TWindow* character = mCharacters[mCharacterShown];
    SetWindowVisible(character, true);
    if (character)
        character->MoveTo(x, y);
    if (mBackground)
        mBackground->MoveTo(x + (character ? character->GetWidth() : 0), y + kBackgroundDrop);
}

// Only lays out; Notify calls Show afterwards to start the fade and the sound. A null tutorial
// gives an empty message, no arrows and unlocked build tabs.
void CTutorial::ShowStep(engine::CTutorial* tutorial)
{
    if (IsSteppingBack())
        return;
    mTutorial = tutorial;
    tutorials::CCustomStep* step = CurrentStep();
    // Hides all the arrows and not just the first mArrowsUsed, because the new step may use fewer
    // than the last one.
    HideArrows();
    mWords = step ? step->GetText() : TString();
    SetMessage(mWords);
    for (TWindow* character : mCharacters)
        SetWindowVisible(character, false);
    // Any value but 1 falls back to picture 0, which keeps the index inside the array of two.
    mCharacterShown = step && step->mCharacter == 1 ? 1 : 0;
    PlaceCharacter(step ? step->mPanelX : 0, step ? step->mPanelY : 0);

    mArrowsUsed = 0;
    CWindowManager& manager = GetWindowManager();
    if (step) {
        for (const tutorials::CHighlightSpec* highlight : step->mHighlights) {
            if (mArrowsUsed >= kMaxArrows)
                break;
            CTutorialArrow* arrow = mArrows[mArrowsUsed];
            // Stopping at a missing arrow instead of passing over it keeps the first mArrowsUsed
            // entries non-null; Hide and OnTimer use them without a check.
            if (!arrow)
                break;
            arrow->PointAt(highlight->mOffsetX, highlight->mOffsetY, highlight->mDirection,
                           manager.FindWindowByName(highlight->mParentName),
                           manager.FindWindowByName(highlight->mTargetName));
            ++mArrowsUsed;
            arrow->Show();
        }
        if (step->mPauseGame)
            engine::GetGameEngine().PauseGame();
    }
    if (auto* buildPanel = WindowCast<CBuildPanel>(manager.FindWindowByName("BuildPanel"))) {
        const int tab = step ? step->mBuildPanelButton : -1;
        if (tab == -1)
            buildPanel->SetTabsLocked(false);
        else
            buildPanel->PressButton(tab);
    }
    SetWindowVisible(mReward, step && step->mShowReward);
    if (step && step->mHideBuildPanel)
        manager.HideBuildPanel();
}

// Nothing but PostCreate sets the time back to kNoStepBack, so after this call ShowStep, Show,
// Hide, HoldBack and FollowWords all return early and the message stays.
void CTutorial::StepBack()
{
    if (IsSteppingBack())
        return;
    mLevelHidden = false;
    mStepBackTime = kStepBackRequested;
    mArrowsUsed = 0;
    HideArrows();
    SetMessage(LookupString("IDS_TUTORIAL_STEP_BACK"));
    PlaceCharacter(kStepBackX, kStepBackY);
    // The panel's own Show would return here, as the step back already counts as under way.
    CWindow::Show();
    engine::GetGameEngine().PlaySound(kSoundPanel, false);
}

// Does nothing without a current step or during a step back. Unlike ShowStep it leaves arrows,
// build tabs and pause as they are.
void CTutorial::HoldBack()
{
    tutorials::CCustomStep* step = CurrentStep();
    if (IsSteppingBack() || !step)
        return;
    // The step's own words say what comes first; the panel shows them
    // afresh, also for a step that shows only its arrows.
    mWords = step->GetText();
    SetMessage(TString::Format("%s %s", LookupString(kHeldBackText).CStr(), mWords.CStr()));
    PlaceCharacter(step->mPanelX, step->mPanelY);
    // Makes the panel fade in again even if it was already on the screen, so that the new message
    // is noticed.
    mAlpha = 0.0f;
    engine::GetGameEngine().PlaySound(kSoundPanel, false);
    CWindow::Show();
}

// Swaps only the step's words and keeps what stands before them: with mWords "Build 3", the
// message "Wait. Build 3" becomes "Wait. Build 2" once the step says "Build 2". This needs mWords
// to be exactly the part last put into the message.
void CTutorial::FollowWords()
{
    tutorials::CCustomStep* step = CurrentStep();
    if (IsSteppingBack() || !step || !IsVisible())
        return;
    const TString words = step->GetText();
    if (words == mWords)
        return;
    TString message = mText;
    message.Replace(mWords, words);
    mWords = words;
    SetMessage(message);
}

// Called from both Notify and OnTimer, because the screen may show some time after the win. Once
// the panel lies under it, the parent test ends the work, so the windows are moved once.
void CTutorial::FollowLevelFlow()
{
    TWindow* flow = GetWindowManager().GetWindow(CWindowManager::Slot::LevelFlow);
    if (!mOverLevelFlow || !IsWindowVisible(flow) || GetParent() == flow)
        return;
    // The steward goes with his words.
    for (TWindow* picture : {mCharacters[0], mCharacters[1], mReward}) {
        if (picture)
            MoveWindowUnder(flow, picture);
    }
    MoveWindowUnder(flow, this);
}

void CTutorial::SetMessage(const TString& message)
{
    mText = message;
    if (auto* text = WindowCast<TText>(mMessageText, &TText::Create))
        text->SetLabel(mText);
}

// While either dialog shows, the last tick's time is returned, so neither the fade nor the wait of
// a step back moves on.
float CTutorial::GetTime()
{
    if (IsSlotShown(CWindowManager::Slot::Paused) || IsSlotShown(CWindowManager::Slot::Quit))
        return mTimeNow;
    return InterfaceTime();
}

void CTutorial::Show()
{
    if (IsSteppingBack())
        return;
    mAlpha = 0.0f;
    mTimeNow = GetTime();
    mClock.Start(mTimeNow);
    OnTimer();
    tutorials::CCustomStep* step = CurrentStep();
    if (step && !step->mShowPanel) {
        // A step without a panel shows only its arrows: the character the
        // layout placed goes with the panel, not standing there mute.
        SetWindowVisible(mCharacters[mCharacterShown], false);
        CWindow::Hide();
        return;
    }
    engine::GetGameEngine().PlaySound(kSoundPanel, false);
    CWindow::Show();
}

// The character and arrows are not children of the panel and have to be hidden here. The current
// step's flag decides whether the game resumes, as ShowStep paused it.
void CTutorial::Hide()
{
    if (IsSteppingBack())
        return;
    SetWindowVisible(mCharacters[mCharacterShown], false);
    for (int i = 0; i < mArrowsUsed; ++i)
        mArrows[i]->Hide();
    mArrowsUsed = 0;
    tutorials::CCustomStep* step = CurrentStep();
    if (step && step->mPauseGame)
        engine::GetGameEngine().ResumeGame();
    CWindow::Hide();
}

// Also called by OnMouseDown with the Skip button, so a click on a step that allows it asks the
// same question. The null test covers a layout without that button.
void CTutorial::OnAction(TWindow* window)
{
    if (!window || window->GetName() != kSkipButton)
        return;
    GetWindowManager().OpenMessageBox(2, this, "IDS_MESSAGEBOX_TITLE_DISABLE_TUTORIALS",
                                      "IDS_MESSAGEBOX_MESSAGE_DISABLE_TUTORIALS", WindowCast<CButton>(window));
}

// The order matters: ReadEnabledSetting takes the value from the profile, so it has to be stored
// first, and the event goes out when FilterEvent already lets everything pass.
void CTutorial::OnMessageBoxClosed(CMessagebox* box)
{
    if (!box || box->GetResult() != CMessagebox::kYes)
        return;
    engine::CGameEngine& engine = engine::GetGameEngine();
    // Stored and committed at once, for every later level.
    if (const engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile())
        profile->SetInt("tutsenabled", 0);
    // The manager reads the switch back and stops filtering at once.
    engine.GetTutorials().ReadEnabledSetting();
    engine.DispatchEvent(tutorials::CCustomEvent(tutorials::kEventTutorialsOff, nullptr));
    // Called directly because the manager's Update returns early once tutorials are off and would
    // not report the end.
    Hide();
}

bool CTutorial::OnMouseDown(TPoint)
{
    tutorials::CCustomStep* step = CurrentStep();
    if (step && IsVisible() && step->mClickSkips)
        OnAction(mSkipButton);
    // The press is not used up, even when it opened the question.
    return false;
}

bool CTutorial::OnRightMouseDown(TPoint point)
{
    return OnMouseDown(point);
}

void CTutorial::Notify(const engine::CGameEngineChanges& changes)
{
    if (changes.mFlags & engine::CGameEngineChanges::kTutorialStepStarted) {
        if (engine::CTutorial* tutorial = engine::GetGameEngine().GetTutorials().GetCurrentTutorial()) {
            ShowStep(tutorial);
            Show();
        }
    }
    // One update can report both the end and a held-back input. The end wins, since HoldBack would
    // bring the panel just closed back up.
    if (changes.mFlags & engine::CGameEngineChanges::kTutorialEnded)
        Hide();
    else if (changes.mFlags & engine::CGameEngineChanges::kTutorialHeldBack)
        HoldBack();
    if ((changes.mFlags & engine::CGameEngineChanges::kTutorialNotify) && !IsSteppingBack())
        StepBack();
    // Until the end-of-level screen shows, the panel stays over the level,
    // where the fireworks' Continue stands that the last steps name.
    if (changes.mFlags & engine::CGameEngineChanges::kLevelWon)
        mOverLevelFlow = true;
    FollowLevelFlow();
    FollowWords();
}

bool CTutorial::OnTimer()
{
    mTimeNow = GetTime();
    mTimeStep = mClock.Elapsed(mTimeNow);
    FollowLevelFlow();
    const engine::CLevel* level = engine::CGameEngine::GetLevel();
    if (level && level->IsOver() && !level->AreObjectivesDone()) {
        if (IsVisible()) {
            // Only a panel that was showing is marked to return, so one already hidden stays
            // hidden.
            Hide();
            mShowWhenRunning = true;
        }
        return true;
    }
    // The level stands still behind its briefing too; once it runs, the
    // step that started meanwhile shows after all.
    if (mShowWhenRunning && !engine::GetGameEngine().GetClock().IsPaused()) {
        mShowWhenRunning = false;
        if (engine::CTutorialStep* step = engine::GetGameEngine().GetTutorials().GetStartedStep())
            GetWindowManager().OpenTutorialPanel(step);
        return true;
    }
    if (!IsVisible())
        return true;
    mAlpha += mFadeSpeed * mTimeStep;
    // Has to come before the next test: the request value -1 lies below the current time and would
    // hide the level at once, without the delay.
    if (mStepBackTime == kStepBackRequested)
        mStepBackTime = mTimeNow + kStepBackDelay;
    if (mStepBackTime <= mTimeNow && !mLevelHidden) {
        if (CLevel* view = GetWindowManager().GetLevel())
            view->HideWithFlag();
        mLevelHidden = true;
    }
    // A tick of 0.05 seconds adds 0.15, so the sum runs past 1 after a few ticks and is cut here
    // before the windows get it.
    mAlpha = std::clamp(mAlpha, 0.0f, 1.0f);
    SetSubtreeAlpha(mAlpha);
    for (int i = 0; i < mArrowsUsed; ++i)
        mArrows[i]->Update(mTimeStep);
    return true;
}

} // namespace ui
