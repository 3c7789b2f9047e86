/*
 * Finds the pointer in a window's own pixels, from the X server if it answers, otherwise as SDL's
 * global pointer position less the window's position.
 */
#include "port/window/pointerinwindow.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

void PointerInWindow(SDL_Window* window, int* x, int* y)
{
    SDL_SysWMinfo info;
    // SDL checks this version before it fills info, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0;
        ::Window child = 0;
        int rootX = 0;
        int rootY = 0;
        unsigned mask = 0;
        if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, x, y, &mask))
            return;
    }
    int left = 0;
    int top = 0;
    SDL_GetGlobalMouseState(x, y);
    SDL_GetWindowPosition(window, &left, &top);
    *x -= left;
    *y -= top;
}
