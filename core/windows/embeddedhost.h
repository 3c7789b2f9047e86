#pragma once
// The steps the browser and movie hosts share: a native control laid over
// the main window takes the game's cursor, drawing and (as a popup) its
// mouse clicks while it is up, and gives them back when it goes.
#include "port/host/hostcontrols.h"

// The first step of opening: a popup releases the mouse capture. False
// when the setting "dxbroken" is on: the display cannot live with native
// windows over it, so no host opens.
bool MayOpenHost(bool popup);

// The main window's client area, for a control opened as popup or not.
THostArea GetHostArea(bool popup);

// Hides the game's cursor before a control is created; returns whether it
// was shown.
bool HideGameCursor();
// Gives the game's cursor its state from before the host.
void RestoreGameCursor(bool shown);

// Logs why a control could not be created, when there is news.
void LogNoControl(const char* host, const std::string& why);

// The control is up: the game stops drawing, a popup keeps the game's mouse
// clicks away, and the display lets the control's windows show.
void CoverGame(bool popup);
// The control is gone: the game draws again, has the keyboard focus and its
// cursor image back, a popup's clicks reach the game again, and the cursor
// gets its state from before the host.
void UncoverGame(bool popup, bool cursorShown);
