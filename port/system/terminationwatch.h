#pragma once
// SIGINT and SIGTERM end the program within a bound: the event pump turns
// the request into a quit and the game shuts down in order, a screen script
// running then is stopped, and a native message box is closed at once. A
// program still running when the bound has passed after the first signal
// ends then, whatever holds it, with what its store had committed.
#include <cstdint>

// Installs the handlers and the watch; once per process, later calls do
// nothing. Before any child process is made.
void WatchForTermination(uint32_t boundMilliseconds);

// True once SIGINT or SIGTERM has arrived.
bool IsTerminationRequested();

// A child process that waits for the player on the program's behalf (the
// native message box) names itself, in the child: a signal to the program
// ends it at once, and one that came before ends it here. The program
// forgets it once it has ended.
void NameWaitingChild();
void ForgetWaitingChild();
