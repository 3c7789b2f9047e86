#pragma once
// The game's root window, created once by the main screen script. Building
// it wires the game together: the shell's script functions, the tutorials
// and tips, the common assets, the medals and the first fade. While the game
// runs it takes every mouse event first and hands it to the screen manager,
// holding a left press back until it is released or held long enough to
// count as a long press, and giving each click to one screen only; its
// timer runs the game's frame; it routes keys and carries the debug keys.
#include "core/windows/window.h"
#include "game/medals/medalsrules.h"
#include "game/metrics/metrics.h"
#include "game/ui/widgets/window.h"

namespace ui {

class CMainWindow : public CWindowClass<CMainWindow, TWindow> {
public:
    static constexpr char kClassName[] = "CMainWindow";
    // A left press held this long (interface time) is a long press.
    static constexpr float kLongPressSeconds = 0.2f;
    // A press this soon after the last one, and this near it, is the
    // second click of a double click.
    static constexpr float kDoubleClickSeconds = 0.5f;
    static constexpr int kDoubleClickPixels = 8;
    // A pointer no farther than this from the last press has not been
    // moved since: the hand that rests there still aims at that press's
    // screen.
    static constexpr int kStillPixels = 2;

    CMainWindow();
    ~CMainWindow() override;

    void InitFromTable(TWindowStyle& description) override;
    void PostCreate(TWindowStyle& description) override;
    void PostDraw() override;
    bool OnTimer() override;
    bool OnMouseDown(const TPoint& point) override;
    bool OnMouseButton(const TPoint& point, int button) override;
    bool OnMouseUp(const TPoint& point) override;
    bool OnMouseMove(const TPoint& point) override;
    bool OnMouseLeave() override;
    bool OnMouseHover(const TPoint& point) override;
    bool OnKeyDown(int key, int modifiers) override;
    bool OnKeyUp(int key) override;

    // "quit" closes every modal window above the screen; other texts do
    // nothing.
    virtual void OnGameMessage(const TString& text);
    // Inside a level: closes the pause screen when it shows, else opens it.
    virtual void TogglePause();

    // The script functions of the shell.
    void SendGameMessage(const TString& text);
    // The quit confirmation (the social-network one while a social-network
    // dialog holds the game).
    void CloseApp();
    // Switching away from the game pauses a running level.
    void PauseApp();
    void StartApp();
    // Saves the window's picture for a social-network post.
    bool CreateScreenshot(double quality);

    // Forgets a left press that waits for its release.
    void DropWaitingPress();

private:
    // Where the left press stands. A press a screen took is "swallowed":
    // neither it nor its release reaches anything else. A "released" press
    // is a quick click that waits for a fade to end.
    enum class EPress
    {
        kNone,
        kWaiting,
        kHeld,
        kReleased,
        kSwallowed
    };

    // What a press at a screen point is aimed at, found by the one hit test
    // a press has: the screen it belongs to, and its target, the deepest
    // window under the point, by id, so that a window made in the place of
    // a gone one is never taken for it.
    struct TAim {
        TScreen mScreen;
        int mTarget = -1;
    };

    void Dispatch(TPoint point, int type, int code = 0);
    // The waiting press, at its point, to its target.
    void DispatchPress(TWindow& target, int type, int code = 0);
    // The screen is the innermost open window under the point (a scene,
    // dialog, briefing, result screen or panel), else the full screen.
    // Tips, the tutorial's panel and pictures lying over the screens are
    // looked beneath for it.
    TAim AimAt(const TPoint& point);
    // The screen is open still, and has not closed and opened again.
    bool IsStillOpen(const TScreen& screen);
    // Keeps the waiting press on what it was aimed at, or aims it at what a
    // fade brought there; its target, or null when the target or its
    // screen has gone: the click was theirs and ends with them.
    TWindow* SettlePressTarget();
    // Once no fade runs: a quick click that waited for its end goes whole,
    // a press held long enough goes as a long press.
    void GiveWaitingPress();
    // The point lies in the social-network post window while it is up.
    bool IsInFacebookPost(const TPoint& point);
    void OnDebugKey(int key);
    void RegisterSendGameMessage();
    // The level view exists and shows.
    static bool IsLevelRunning();
    // ... and is not fading out toward the ending, which holds the game
    // paused itself.
    static bool CanPause();

    medals::CMedalsRules mMedalsRules;
    metrics::CMetrics mMetrics;
    EPress mPress = EPress::kNone;
    float mPressTime = 0.0f;
    // Screen coordinates.
    TPoint mPressPoint{};
    TPoint mReleasePoint{};
    TAim mPressAim;
    // Made during a fade by a hand that moved to make it.
    bool mPressAimsPastFade = false;
    bool mFadedLastFrame = false;
    // The last press, swallowed or not, and the screen the last press that
    // was not swallowed lay on: quick clicks on one spot, and clicks on a
    // spot the pointer has not left since, stay with it.
    float mLastPressTime = -1.0f;
    TPoint mLastPressPoint{};
    TScreen mLastPressScreen;
    bool mMovedSincePress = true;
};

// The main window; null while there is none.
CMainWindow* GetMainWindow();

// True from the end of the main window's construction until it is gone:
// closing the program and switching away from it then reach the scripts.
bool IsMainWindowCreated();
// A full-screen switch of the platform (0 window, 1 full screen) that the
// main window stores with its next update; -1 for none.
void SetPendingFullScreen(int state);

} // namespace ui
