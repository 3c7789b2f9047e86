// Where the pointer lies, on the screen or in a window.
#include "port/window/pointer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <algorithm>
#include <cmath>

namespace {

const char* const kShownPicture = "shown-picture";

// A window's X display and handle; no display when it is not on X.
struct TXWindow {
    Display* mDisplay = nullptr;
    ::Window mHandle = 0;
};

TXWindow XWindowOf(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return {};
    return {info.info.x11.display, info.info.x11.window};
}

// The pointer on the screen and relative to the window asked about.
struct TXPointer {
    int mScreenX = 0;
    int mScreenY = 0;
    int mWindowX = 0;
    int mWindowY = 0;
};

// False when the pointer is not on the screen of the window asked about.
bool QueryPointer(Display* display, ::Window relativeTo, TXPointer& pointer)
{
    ::Window root = 0;
    ::Window child = 0;
    unsigned mask = 0;
    return XQueryPointer(display, relativeTo, &root, &child, &pointer.mScreenX, &pointer.mScreenY,
                         &pointer.mWindowX, &pointer.mWindowY, &mask);
}

} // namespace

void PointerInWindow(SDL_Window* window, int* x, int* y)
{
    const TXWindow xWindow = XWindowOf(window);
    TXPointer pointer;
    if (xWindow.mDisplay && QueryPointer(xWindow.mDisplay, xWindow.mHandle, pointer)) {
        *x = pointer.mWindowX;
        *y = pointer.mWindowY;
        return;
    }
    int left = 0;
    int top = 0;
    SDL_GetGlobalMouseState(x, y);
    SDL_GetWindowPosition(window, &left, &top);
    *x -= left;
    *y -= top;
}

bool PointerOnScreen(SDL_Window* window, int* x, int* y)
{
    const TXWindow xWindow = XWindowOf(window);
    if (!xWindow.mDisplay) {
        SDL_GetGlobalMouseState(x, y);
        return true;
    }
    TXPointer pointer;
    if (!QueryPointer(xWindow.mDisplay, DefaultRootWindow(xWindow.mDisplay), pointer))
        return false;
    *x = pointer.mScreenX;
    *y = pointer.mScreenY;
    return true;
}

void SetShownPicture(SDL_Window* window, const TShownPicture* picture)
{
    SDL_SetWindowData(window, kShownPicture, const_cast<TShownPicture*>(picture));
}

SDL_Rect PictureArea(const TShownPicture& picture, int outputWidth, int outputHeight)
{
    const double scale = std::min(static_cast<double>(outputWidth) / picture.mWidth,
                                  static_cast<double>(outputHeight) / picture.mHeight);
    SDL_Rect area;
    area.w = std::max(1, static_cast<int>(picture.mWidth * scale + 0.5));
    area.h = std::max(1, static_cast<int>(picture.mHeight * scale + 0.5));
    area.x = (outputWidth - area.w) / 2;
    area.y = (outputHeight - area.h) / 2;
    return area;
}

void WarpPointerToPicture(SDL_Window* window, int x, int y)
{
    const auto* picture = static_cast<const TShownPicture*>(SDL_GetWindowData(window, kShownPicture));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    if (picture && picture->mWidth > 0 && picture->mHeight > 0
        && (width != picture->mWidth || height != picture->mHeight)) {
        // Rounded up: the window's report of the move, turned back into the
        // picture's points rounding down, then brings this very point.
        const SDL_Rect area = PictureArea(*picture, width, height);
        x = area.x + static_cast<int>(std::ceil(static_cast<double>(x) * area.w / picture->mWidth));
        y = area.y + static_cast<int>(std::ceil(static_cast<double>(y) * area.h / picture->mHeight));
    }
    SDL_WarpMouseInWindow(window, x, y);
}
