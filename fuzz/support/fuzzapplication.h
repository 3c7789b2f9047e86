#pragma once
// The application object for targets whose readers need it (string tables,
// sound and texture kinds, the window manager, the renderer, the game
// state), built once per process in the order the entry routine builds it:
// the platform, what the command line asks of it, the application, a
// hidden main window on SDL's dummy driver, the sound and the renderer;
// then the scratch data folders, the shipped assets and their settings.
// The platform moves to the program's folder as it starts; the target's
// own working folder is restored, as libFuzzer reads and writes its corpus
// and findings relative to it.
class TApplication;
class TWinPlatform;

// The platform is made with the command line; prepare, when given, then
// does to it what the entry routine does before the application is made.
// Only the first call builds, so every call of a target passes the same.
TApplication& FuzzApplication(const char* commandLine = "", void (*prepare)(TWinPlatform&) = nullptr);
