#pragma once
// One private folder per fuzzing process under the system's temporary
// folder, removed when the process exits, that serves as the player's, the
// shared and the desktop data folder of a target that stores anything.
#include <string>

// Creates the folder on the first call and points "user:", "common:" and
// "desktop:" into it; answers its path.
const std::string& UseScratchDataFolders();
