#pragma once
// Where the pointer lies, on the screen or in a window. On X the server is
// asked: a window manager moves the window in steps whose news may not yet
// have come, so the window's last known place can be stale, and SDL's own
// answer can be one it kept from before a warp. Elsewhere SDL answers. This
// stands apart because the X headers' names clash with the layers' own.

struct SDL_Window;

// In the window's own pixels.
void PointerInWindow(SDL_Window* window, int* x, int* y);
// In screen pixels; false when the X server cannot tell.
bool PointerOnScreen(SDL_Window* window, int* x, int* y);
