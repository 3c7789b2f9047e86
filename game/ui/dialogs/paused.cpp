// The pause menu of a level.
#include "game/ui/dialogs/paused.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/ui/dialogs/quit.h"
#include "game/ui/shell/windowmanager.h"
#include "game/ui/widgets/button.h"
#include "game/ui/widgets/messagebox.h"

namespace ui {

namespace {

constexpr TColor kVeil(0.0f, 0.0f, 0.0f, 0.6f);
// The answer Yes of a confirmation box.
constexpr int kYes = 2;

// Sends the event with a null second argument: these events carry no window.
void Post(tutorials::EGameEvent code)
{
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(code, nullptr));
}

} // namespace

// Binds the six names that OnAction compares against, so a renamed button has to change in both
// places. The qualified CWindow::Hide takes the window off the screen without posting
// kEventPauseHidden, which the menu's own Hide would do.
void CPaused::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    for (const char* name : {"Button_Resume", "Button_Reset", "Button_Help", "Button_Options", "Button_ProgressMap",
                             "Button_Quit"})
        BindButton(name);
    CWindow::Hide();
}

// The fade, the clock and the window manager's fade start only when the menu was closed or
// closing, so a second Show does not restart a running fade. The event is posted on each call, and
// a confirmation still pending from before is forgotten.
void CPaused::Show()
{
    if (mFade.IsClosing()) {
        mFade.StartOpening(3.0f, kVeil);
        mClock.Start(InterfaceTime());
        GetWindowManager().StartFadeOut(-3.0f, true);
    }
    Open();
    // One step right away sets mDim for the first Draw, which would otherwise use the colour left
    // from the last time.
    OnTimer();
    StartFrameTimer(*this);
    Post(tutorials::kEventPauseShown);
    mPendingAction = kNothing;
}

// Only begins the closing: the window stays visible while the fade runs down from 1, and OnTimer
// calls Close when it has ended. The hidden event therefore goes out at the start of the fade, not
// at its end.
void CPaused::Hide()
{
    if (mFade.IsOpening()) {
        mFade.mFade = 1.0f;
        mFade.mFadeRate = -3.0f;
        GetWindowManager().StartFadeIn(3.0f, true);
    }
    Post(tutorials::kEventPauseHidden);
}

void CPaused::Close()
{
    CWindow::Hide();
}

bool CPaused::IsStill()
{
    return !mFade.IsMoving();
}

bool CPaused::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    // A hidden menu does not advance its fade, because the visibility test comes first. Close goes
    // straight to CWindow::Hide, since the menu's own Hide would only start the fade.
    if (IsVisible() && mFade.Advance(mDelta))
        Close();
    mFade.mDim = MixColour(mFade.mDimFrom, mFade.mDimTo, mFade.mFade);
    return true;
}

void CPaused::Draw()
{
    DrawScreenCover(mFade.mDim);
}

void CPaused::OnAction(TWindow* button)
{
    if (!button)
        return;
    CWindowManager& manager = GetWindowManager();
    // Null when the sender is not a CButton.
    TWindow* opener = WindowCast<CButton>(button);
    const TString& name = button->GetName();
    if (name == TString("Button_Resume")) {
        manager.ClosePauseScreen(nullptr);
        engine::GetGameEngine().ResumeApplication();
    } else if (name == TString("Button_Quit")) {
        manager.OpenQuit(opener);
    } else if (name == TString("Button_Help")) {
        manager.OpenHelp(opener);
    } else if (name == TString("Button_Options")) {
        manager.OpenOptions(engine::GetGameEngine().GetProfiles().GetCurrentProfile(), opener);
    } else if (name == TString("Button_Reset")) {
        // The action is noted before the box opens, because OnMessageBoxClosed learns from the box
        // only the answer and not which question was asked.
        mPendingAction = kResetLevel;
        manager.OpenMessageBox(2, this, "IDS_MESSAGEBOX_TITLE_RESET_LEVEL", "IDS_MESSAGEBOX_MESSAGE_RESET_LEVEL",
                               nullptr);
    } else if (name == TString("Button_ProgressMap")) {
        mPendingAction = kProgressMap;
        manager.OpenMessageBox(2, this, "IDS_MESSAGEBOX_TITLE_METASTRUCTURE", "IDS_MESSAGEBOX_MESSAGE_METASTRUCTURE",
                               nullptr);
    }
}

void CPaused::OnMessageBoxClosed(CMessagebox* box)
{
    // Taken into a local and cleared before anything else, so a No leaves nothing pending and
    // nothing below reads the member after the menu has gone.
    const int action = mPendingAction;
    mPendingAction = kNothing;
    if (!box || box->GetResult() != kYes)
        return;
    CWindowManager& manager = GetWindowManager();
    engine::CGameEngine& engine = engine::GetGameEngine();
    // Both screen switches take this menu away with the level screen.
    if (action == kResetLevel) {
        engine.StopAllSounds();
        manager.ClosePauseScreen(nullptr);
        // The level is started again before its screen opens, and the restart event goes out once
        // both are in place.
        engine.StartLevel();
        manager.OpenLevelScreen();
        Post(tutorials::kEventLevelRestarted);
    } else if (action == kProgressMap) {
        // Must come before the screen switch: without a level screen StoreLevelCheckpoint returns
        // true and saves nothing, so the loss would go unreported.
        const bool kept = StoreLevelCheckpoint();
        engine.StopAllSounds();
        manager.ClosePauseScreen(nullptr);
        manager.OpenProgressMap(-1);
        // The question promised that the level is kept.
        if (!kept)
            manager.OpenMessageBox(1, nullptr, "IDS_MESSAGEBOX_TITLE_LEVEL_NOT_KEPT",
                                   "IDS_MESSAGEBOX_MESSAGE_LEVEL_NOT_KEPT", nullptr);
    }
}

} // namespace ui
