// The end of the program when the X server goes away under it.
#include "port/window/displayloss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <unistd.h>

namespace {

TDisplayLostCallback gCallback = nullptr;

int OnDisplayLost(Display* display)
{
    const char* name = display ? DisplayString(display) : "";
    if (gCallback)
        gCallback(name);
    std::fprintf(stderr, "The connection to the display %s was lost; the game ends.\n", name);
    _exit(1);
}

} // namespace

void WatchForDisplayLoss(TDisplayLostCallback callback)
{
    gCallback = callback;
    XSetIOErrorHandler(OnDisplayLost);
}
