#pragma once
// The quit confirmation. While it is up the game and its sounds pause; on
// acceptance the level's checkpoint is stored and the game leaves through
// the window manager's quit message.
#include "game/ui/widgets/dialogfade.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CQuit : public CWindowClass<CQuit, CWindow> {
public:
    static constexpr char kClassName[] = "CQuit";

    void PostCreate(TWindowStyle& description) override;
    void Draw() override;
    bool OnTimer() override;
    // Still once opened, until it closes.
    bool IsStill() override;
    virtual void OnFadedOut();

    void Show() override;
    void Hide() override;
    void OnAction(TWindow* button) override;

    float GetFade() const { return mFade.mFade; }
    const TColor& GetVeil() const { return mFade.mDim; }

private:
    CFrameClock mClock;
    float mDelta = 0.0f;
    CDialogFade mFade{-2.0f};
    // The engine's sounds were paused already when the dialog opened.
    bool mSoundsWerePaused = false;
    // The dialog paused the running level itself.
    bool mPausedGame = false;
    TWindow* mBackground = nullptr;
};

// When a level runs, is not over and its result window does not show:
// stores the level's checkpoint and marks it in the current profile
// ("checkpoint" 1, "checklevel" 0), all in one commit. False when the
// checkpoint could not be stored: the profile keeps its older one, marked
// as it was.
bool StoreLevelCheckpoint();

// The player leaves the game: the events of a left level
// (`kEventQuitDuringLevel`, only while a level runs) and of the session's end
// (`kEventQuitConfirmed`), the checkpoint, then the window manager's quit
// message.
void LeaveGame();

} // namespace ui
