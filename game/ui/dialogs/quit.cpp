// The quit confirmation.
#include "game/ui/dialogs/quit.h"

#include "core/platform/prefsdb.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/level.h"
#include "game/engine/profiles.h"
#include "game/ui/level/level.h"
#include "game/ui/shell/gamemain.h"
#include "game/ui/shell/windowmanager.h"

namespace ui {

namespace {

using Slot = CWindowManager::Slot;

constexpr TColor kVeil(0.0f, 0.0f, 0.0f, 0.6f);

void Post(tutorials::EGameEvent code)
{
    engine::GetGameEngine().DispatchEvent(tutorials::CCustomEvent(code, nullptr));
}

// A level screen is up and its level still runs.
bool IsLevelRunning()
{
    // The level screen is tested first, so the engine's level is only asked when there is a screen
    // for it.
    return GetWindowManager().GetLevel() && !engine::CGameEngine::GetLevel()->IsOver();
}

bool IsPauseMenuVisible()
{
    return IsWindowVisible(GetWindowManager().GetCached(Slot::Paused));
}

} // namespace

// Having nothing to store counts as success, so LeaveGame and the pause menu report a loss only
// when a running level really could not be saved. The change is opened before SaveCheckpoint, and
// an early return leaves without Commit.
bool StoreLevelCheckpoint()
{
    if (!IsLevelRunning() || IsWindowVisible(GetWindowManager().GetCached(Slot::LevelFlow)))
        return true;
    engine::CGameEngine& engine = engine::GetGameEngine();
    engine::CProfile* profile = engine.GetProfiles().GetCurrentProfile();
    // The checkpoint and the mark that offers it are stored together; a
    // save that failed leaves the profile's older checkpoint as it was.
    TPrefsDB::TChange change(engine::CGameEngine::GetPrefsDB());
    if (!profile || !engine.SaveCheckpoint())
        return false;
    profile->SetInt("checkpoint", 1);
    profile->SetInt("checklevel", 0);
    return change.Commit();
}

// The events come first, while the level still counts as running. A checkpoint that cannot be
// stored is reported but does not stop the player from leaving, and the quit message goes last so
// that storing is finished by then.
void LeaveGame()
{
    if (IsLevelRunning())
        Post(tutorials::kEventQuitDuringLevel);
    Post(tutorials::kEventQuitConfirmed);
    if (!StoreLevelCheckpoint())
        ReportLevelNotKeptOnExit();
    engine::GetGameEngine().PostLoadFailure();
}

void CQuit::PostCreate(TWindowStyle& description)
{
    CWindow::PostCreate(description);
    mBackground = FindChild("Background", -1);
    BindButton("Button_Accept");
    BindButton("Button_Cancel");
    mFade.SetSlide(mBackground, 20.0f);
    // Starts in the closed state, so the first Show takes its opening branch.
    mFade.mFade = 0.0f;
    mFade.mFadeRate = -2.0f;
    CWindow::Hide();
}

void CQuit::Show()
{
    engine::CGameEngine& engine = engine::GetGameEngine();
    if (mFade.IsClosing()) {
        mFade.StartOpening(2.0f, kVeil);
        mClock.Start(InterfaceTime());
        // Read before the sounds are paused, since afterwards the answer would be true every time.
        // The IsClosing test around it protects the value in the same way: a second Show of the
        // open dialog must not record the dialog's own pause.
        mSoundsWerePaused = engine.AreSoundsPaused();
        engine.SetSoundsPaused(true);
        // Under the pause menu the game is left alone, so that closing this dialog does not resume
        // a level the player had paused.
        mPausedGame = GetWindowManager().GetLevel() && !IsPauseMenuVisible();
        if (mPausedGame)
            engine.PauseApplication();
    }
    Open();
    OnTimer();
    GetWindowManager().StartFadeIn(2.0f, false);
    StartFrameTimer(*this);
    Post(tutorials::kEventQuitShown);
}

// Starts the closing fade and undoes the pausing once; a second call only posts the event again.
// Opened over the pause menu with the sounds already paused, mPausedGame is false and
// mSoundsWerePaused true, so closing resumes nothing and the sounds stay paused.
void CQuit::Hide()
{
    if (mFade.IsOpening()) {
        mFade.mFade = 1.0f;
        mFade.mFadeRate = -2.0f;
        engine::CGameEngine& engine = engine::GetGameEngine();
        // Only what the dialog paused itself comes back: resuming the game
        // lets every sound play again, so the sounds go back to how the
        // dialog found them.
        if (mPausedGame)
            engine.ResumeApplication();
        mPausedGame = false;
        if (IsVisible())
            engine.SetSoundsPaused(mSoundsWerePaused);
    }
    Post(tutorials::kEventQuitHidden);
}

bool CQuit::IsStill()
{
    return !mFade.IsMoving();
}

bool CQuit::OnTimer()
{
    mDelta = mClock.Elapsed(InterfaceTime());
    if (!IsVisible())
        return true;
    mFade.Step(*this, mDelta, mBackground);
    GetWindowManager().SetCursorKind(kCursorNormal);
    return true;
}

// The dialog's own Hide would post kEventQuitHidden again and leave the window on the screen.
void CQuit::OnFadedOut()
{
    CWindow::Hide();
}

void CQuit::Draw()
{
    DrawScreenCover(mFade.mDim);
}

// Accept does not call Hide, so the dialog stays up and the game and sounds stay paused while the
// quit message is on its way. Only Cancel gives them back.
void CQuit::OnAction(TWindow* button)
{
    if (!button)
        return;
    const TString& name = button->GetName();
    if (name == TString("Button_Accept")) {
        LeaveGame();
        GetWindowManager().StartFadeOut(-2.0f, false);
    } else if (name == TString("Button_Cancel")) {
        Hide();
        GetWindowManager().StartFadeOut(-2.0f, false);
    }
}

} // namespace ui
