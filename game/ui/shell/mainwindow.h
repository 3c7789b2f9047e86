#pragma once
// The game's root window, created once by the main screen script. Building
// it wires the game together: the shell's script functions, the tutorials
// and tips, the common assets, the medals and the first fade. While the game
// runs it takes every mouse event first and hands it to the screen manager,
// holding a left press back until it is released or held long enough to
// count as a long press; its timer runs the game's frame; it routes keys
// and carries the debug keys.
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
    void Dispatch(TPoint point, int type, int code = 0);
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
    bool mNoPendingPress = true;
    float mPressTime = 0.0f;
    // Screen coordinates.
    TPoint mPressPoint{};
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
