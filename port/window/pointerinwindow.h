#pragma once
// Where the pointer lies in a window, in the window's own pixels. On X the
// server is asked: a window manager moves the window in steps whose news may
// not yet have come, so the window's last known place can be stale. This
// stands apart because the X headers' names clash with the layer's own.

struct SDL_Window;

void PointerInWindow(SDL_Window* window, int* x, int* y);
