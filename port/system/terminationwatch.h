#pragma once
// SIGINT and SIGTERM ask the program to end: the event pump sees the request
// and the game shuts down in order. A program that has not ended within the
// grace period after the first signal (a screen script in an endless loop,
// a native message box that waits for a click) is ended then, whatever it is
// doing.
#include <cstdint>

// Installs the handlers and the watch; once per process, later calls do
// nothing.
void WatchForTermination(uint32_t graceMilliseconds);

// True once SIGINT or SIGTERM has arrived.
bool IsTerminationRequested();
