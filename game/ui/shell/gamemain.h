#pragma once
// The program's entry and the game's outermost control flow.
#include "core/platform/string.h"
#include "core/windows/window.h"

#include <span>

class TApplication;

// Stores the settings that must exist before the framework starts.
void SetStartupSettings();

// Stores the start-up settings and runs the framework with GameMain;
// returns the program's exit status.
int WinMain(const TString& commandLine, int showCommand);

constexpr int kGameWidth = 800;
constexpr int kGameHeight = 600;
// The screen script: it creates the main window and returns the function
// that runs the game's screens.
constexpr char kMainLoopScript[] = "ui/mainloop.lua";

// A game window type as the window script knows it.
struct TGameWindowType {
    const char* mName;
    TWindowCreator mFactory;
};

// The game's window types in registration order.
std::span<const TGameWindowType> GetGameWindowTypes();

// The game main routine, called back by the framework once it stands.
void GameMain(TApplication* application, const TString& commandLine);

// What the game main routine does before its main loop: the window types,
// the engine and the player's options, the cursors, the social module and
// the screen script, which builds the main window.
void StartGame(TApplication* application);

// Starts the game engine, sets the display and applies the player's options
// (the current profile's, else those stored for everyone).
void InitGameEngineAndOptions();

// A preview-programme or prerelease build ("foreglance" or "prerelease"
// on): the menu keeps its trophies and high scores shut and no medal is
// announced.
bool IsPreviewOrPrereleaseBuild();

// The level being left as the game ends could not be saved: once the main
// loop has ended the player is told that it cannot be resumed.
void ReportLevelNotKeptOnExit();

// Takes one event per turn until the game ends.
void RunMainLoop(TApplication* application);
