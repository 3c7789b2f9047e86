// A modal message box with an OK button.
#include "port/window/messagebox.h"

#include "port/system/terminationwatch.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::atomic<bool> gShowing{false};
pid_t gShower = 0;

// SDL shows the box on X11 from a forked child, which inherits every
// descriptor of the game: the single-instance lock and the preferences
// store among them. A child that outlived a killed game would hold the
// lock, and every later start would take itself for a second instance. So
// the child dies with the game and keeps no file of the game's open; it
// needs only its pipe to the game and a display connection of its own. A
// signal that ends the game ends the child at once, so that the box waits
// for no click then.
void LeaveTheGamesFiles()
{
    if (!gShowing.load())
        return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The game may have died before the line above took effect.
    if (getppid() != gShower)
        _exit(1);
    NameWaitingChild();
    rlimit limit{};
    const rlim_t last = getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < 65536 ? limit.rlim_cur : 65536;
    for (int descriptor = 3; static_cast<rlim_t>(descriptor) < last; ++descriptor) {
        struct stat info {};
        if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode))
            close(descriptor);
    }
}

} // namespace

bool ShowMessageBox(const char* captionUtf8, const char* textUtf8, SDL_Window* owner)
{
    // Without a real video driver SDL would try to open its own display
    // connection and could wait for a click nobody can give.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0)
        return false;
    static const bool sWatchingForks = pthread_atfork(nullptr, nullptr, LeaveTheGamesFiles) == 0;
    (void)sWatchingForks;
    // As the owner's modal dialog the box stays above the owner, and the
    // window manager hands it the keys and the clicks whatever the player
    // clicks behind it; the owner reads no input until the box is closed.
    gShower = getpid();
    gShowing = true;
    const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionUtf8, textUtf8, owner) == 0;
    gShowing = false;
    ForgetWaitingChild();
    return shown;
}
