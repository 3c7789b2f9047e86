#pragma once
// Where the pointer lies, on the screen or in a window. On X the server is
// asked: a window manager moves the window in steps whose news may not yet
// have come, so the window's last known place can be stale, and SDL's own
// answer can be one it kept from before a warp. Elsewhere SDL answers. This
// stands apart because the X headers' names clash with the layers' own.

struct SDL_Window;
struct SDL_Rect;

// In the window's own pixels.
void PointerInWindow(SDL_Window* window, int* x, int* y);
// In screen pixels; false when the X server cannot tell.
bool PointerOnScreen(SDL_Window* window, int* x, int* y);

// A picture shown scaled whole and centred in a window of another size, as
// the presenter shows the back buffer: the window's pointer points are
// turned into the picture's, and a warp to a point of the picture lands
// where the window shows that point.
struct TShownPicture {
    int mWidth = 0;
    int mHeight = 0;
};
// Tells the window the picture it shows; nullptr when it shows none. The
// picture is the caller's and must stay while the window is told of it.
void SetShownPicture(SDL_Window* window, const TShownPicture* picture);
// Where the picture lies in an output of the size.
SDL_Rect PictureArea(const TShownPicture& picture, int outputWidth, int outputHeight);
// Moves the pointer to a point of the picture the window shows.
void WarpPointerToPicture(SDL_Window* window, int x, int y);
