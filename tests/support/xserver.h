#pragma once
// A private X server (Xvfb) and a window manager on it, for tests and
// benchmarks that run the game in a real window.
#include "tests/support/childprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <unistd.h>

#include <string>

// Starts Xvfb with one screen ("WIDTHxHEIGHTxDEPTH") on a display it picks
// itself and waits until it names it. The server, -1 when it could not be
// started; `display` is ":N", or empty when no display was named within the
// wait (the server is still the caller's to stop).
inline pid_t StartVirtualServer(const std::string& screen, int milliseconds, std::string& display)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 3);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t server = Spawn({"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp"},
                               {"PATH=/usr/bin:/bin"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string number;
    pollfd waiter{ends[0], POLLIN, 0};
    while (server > 0 && poll(&waiter, 1, milliseconds) > 0) {
        char c = 0;
        if (read(ends[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close(ends[0]);
    display = number.empty() ? std::string() : ":" + number;
    return server;
}

// Starts openbox on the display, its output dropped; -1 when it cannot be
// started. It tells the server nothing to wait on: the caller watches the
// root window for it.
inline pid_t StartWindowManager(const std::string& display)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const pid_t manager = Spawn({"openbox"}, {"DISPLAY=" + display, "PATH=/usr/bin:/bin", "HOME=/nonexistent"}, &actions);
    posix_spawn_file_actions_destroy(&actions);
    return manager;
}
