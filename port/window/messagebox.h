#pragma once
// A modal message box with an OK button.

struct SDL_Window;

// Shows the box over the owner window (null for none) and returns once it
// is closed. False when no box can be shown (no display, as in headless
// runs); the caller logs the text then.
bool ShowMessageBox(const char* captionUtf8, const char* textUtf8, SDL_Window* owner);
