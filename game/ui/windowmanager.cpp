/*
 * Hands out one shared window manager, built on the first call.
 */
#include "game/ui/windowmanager.h"

namespace ui {

CWindowManager::CWindowManager() = default;

CWindowManager::~CWindowManager() = default;

CWindowManager& GetWindowManager()
{
    static CWindowManager manager;
    return manager;
}

} // namespace ui
