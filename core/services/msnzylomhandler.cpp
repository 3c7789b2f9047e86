#include "core/services/msnzylomhandler.h"

namespace {

bool gMsnMode = false;
bool gZylomMode = false;

} // namespace

void InstallMsnPortalHandler()
{
    gMsnMode = true;
}

void InstallZylomPortalHandler()
{
    gZylomMode = true;
}

void InstallAolPortalHandler() {}

bool IsZylomPortalMode()
{
    return gZylomMode;
}

unsigned GetPortalPausedMilliseconds()
{
    return 0;
}
