#pragma once
// The system's folders for the program's data, after the XDG base
// directories.
#include <string>

// $XDG_DATA_HOME, else ~/.local/share; "" when neither is known.
std::string GetDataHomeFolder();

// $XDG_DESKTOP_DIR, else the desktop entry of ~/.config/user-dirs.dirs,
// else ~/Desktop when it exists; "" when none is known.
std::string GetDesktopFolderPath();

// Creates a folder and its missing parents; true when it exists afterwards.
bool CreateFolderPath(const std::string& path);
