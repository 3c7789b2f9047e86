#pragma once
// The portal host bridge's installation and the facts it reports.

void InstallMsnPortalHandler();
void InstallZylomPortalHandler();
void InstallAolPortalHandler();
bool IsZylomPortalMode();
// Milliseconds a portal host kept the game paused.
unsigned GetPortalPausedMilliseconds();
