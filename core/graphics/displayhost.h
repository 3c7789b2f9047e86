#pragma once
// What the display layer asks of the rest of the program: the game window,
// activity and focus, the host window, time, message boxes, the end of the
// process, and the assets, windows and cursors it restores. The framework
// answers through TDisplayHost's own operations; tests substitute answers
// by deriving from it.
#include "core/platform/string.h"

struct SDL_Window;
class TTask;

class TDisplayHost {
public:
    virtual ~TDisplayHost() = default;

    // The window the display presents into; null before it exists.
    virtual SDL_Window* GetGameWindow();
    // The application object and its platform object both exist.
    virtual bool ApplicationExists();
    // Active: the application is active and, while a window-activation
    // change is pending, its window too.
    virtual bool IsActive();
    // The application's own active flag alone.
    virtual bool IsAppActiveFlag();
    // The program went to the background while full screen.
    virtual bool IsLostInBackground();
    virtual bool IsWindowForeground();
    // The game runs as a child of a host window (not in host test mode).
    virtual bool IsChildMode();
    virtual bool HasHostWindow();
    virtual bool IsHostWindowAlive();
    virtual float GetViewportScale();
    virtual void SetViewportScale(float scale);
    virtual bool IsZylomPortalMode();
    virtual unsigned GetTime();
    virtual void Sleep(unsigned milliseconds);

    // Shows a message box; where none can be shown the text is logged.
    virtual void ShowMessage(const char* caption, const char* text);
    // Ends the process at once.
    [[noreturn]] virtual void ExitProcess(int code);
    virtual void PostQuit();
    // Tells the event pump that the display changed.
    virtual void NoteDisplayChanged();

    virtual void PurgeExpiredAssets();
    virtual bool HasAssets();
    virtual void RestoreAllAssets();
    virtual void RunRestoreListeners();
    virtual void InvalidateWindows();
    virtual bool IsDrawingSuspended();
    virtual void RestoreCursors();
    // The application shows the mouse cursor.
    virtual bool IsCursorShown();
    // The mouse pointer in screen pixels.
    virtual void GetCursorScreenPos(int& x, int& y);
    // Hands the task to the application's restore listeners, which then own
    // it; false when there is no application to take it.
    virtual bool AddRestoreListener(TTask* task);
    // Sets the default cursor image (hot spot 2, 2) before any was set.
    virtual void SetDefaultCursor();
};
