#pragma once
// The framework's main routine: builds the platform and application
// objects, reads the command line, keeps the program to one instance, loads
// the game-state plug-ins, runs the game main routine and tears everything
// down when it returns.
#include "core/platform/string.h"

#include <cstdint>

class TApplication;

using TGameMainRoutine = void (*)(TApplication* application, const TString& commandLine);

// Returns the program's exit status: 0, also for a second instance that
// leaves the field to the first; -1 for an unusable host window.
int EngineMain(const TString& commandLine, int showCommand, TGameMainRoutine gameMain, bool noSingleInstance);

// From now on SIGINT and SIGTERM end the program within the bound: in
// order when it can, at once when it cannot. Called first thing by the
// program's entry, before any child process is made; later calls do
// nothing.
void StartTerminationWatch(uint32_t boundMilliseconds);

// Applies the "name=value&name=value" pairs behind "options=" as settings.
void ApplyOptionsSwitch(const TString& commandLine);

// The command line as it may be logged: the values of secret settings
// behind "options=" and the code behind "--cheat" read "***".
TString RedactedCommandLine(const TString& commandLine);

// The code behind "--cheat" (up to the next space), or "" without one.
TString CheatCodeSwitch(const TString& commandLine);

// Loads every top-level index name holding ".mqmod" (but "foreglance.mqmod")
// as a game-state handler.
void LoadGameStatePlugins();
