#pragma once
// The game's files as the build assembled them, entered into the file index
// under their asset names with their full paths, so that a target reads them
// from any working folder.
void IndexShippedAssets();
