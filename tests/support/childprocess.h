#pragma once
// Programs started with a set environment and waited for, for tests and
// benchmarks that run the game, an X server or a window manager beside them.
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

// Starts the program (searched on the PATH the environment gives); -1 when
// it cannot be started.
inline pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                   const posix_spawn_file_actions_t* actions = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], actions, nullptr, argv.data(), envp.data()) != 0)
        return -1;
    return child;
}

// Waits for a child to end; its exit status, or -1 when it outlived the wait.
inline int WaitForExit(pid_t child, int milliseconds)
{
    const int handle = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    if (handle >= 0) {
        pollfd waiter{handle, POLLIN, 0};
        poll(&waiter, 1, milliseconds);
        close(handle);
    }
    int status = 0;
    if (waitpid(child, &status, handle >= 0 ? WNOHANG : 0) != child)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
