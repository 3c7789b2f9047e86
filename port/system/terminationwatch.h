#pragma once
// SIGINT and SIGTERM ask the program to end: the event pump sees the request
// and the game shuts down in order. A program whose pump has not taken the
// request within the grace period after the first signal (a screen script in
// an endless loop, a native message box that waits for a click) is ended
// then, whatever it is doing; one that took it is ended if its orderly end
// outlasts the longer bound.
#include <cstdint>

// Installs the handlers and the watch; once per process, later calls do
// nothing.
void WatchForTermination(uint32_t graceMilliseconds, uint32_t orderlyEndMilliseconds);

// True once SIGINT or SIGTERM has arrived.
bool IsTerminationRequested();

// Called by the event pump once it has turned the request into a quit.
void AcknowledgeTermination();
