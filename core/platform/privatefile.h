#pragma once
// Files that hold the player's preferences are readable by their owner only.
#include "core/platform/string.h"

// Creates the file, and the folders above it, with mode 0600 when it does not
// exist yet; an existing file is left as it is. False when it cannot be made.
bool CreatePrivateFile(const TString& nativePath);
