#include "port/window/messagebox.h"

#include <SDL2/SDL.h>

#include <cstring>

bool ShowMessageBox(const char* captionUtf8, const char* textUtf8)
{
    // Without a real video driver SDL would try to open its own display
    // connection and could wait for a click nobody can give.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionUtf8, textUtf8, nullptr) == 0;
}
