#pragma once
// The program's entry and the game's outermost control flow.
#include "core/platform/string.h"

class TApplication;

// Stores the settings that must exist before the framework starts.
void SetStartupSettings();

// Stores the start-up settings and runs the framework with GameMain;
// returns the program's exit status.
int WinMain(const TString& commandLine, int showCommand);

constexpr int kGameWidth = 800;
// The screen script; the function it returns runs the game's screens.
constexpr char kMainLoopScript[] = "ui/mainloop.lua";
constexpr int kGameHeight = 600;
// The game events that open and close a play session.
constexpr int kEventSessionStarted = 1047;
constexpr int kEventSessionEnded = 1048;

// The game main routine, called back by the framework once it stands.
void GameMain(TApplication* application, const TString& commandLine);

// Takes one event per turn until the game ends.
void RunMainLoop(TApplication* application);
