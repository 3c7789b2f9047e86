#include "game/engine/gameengine.h"

#include "core/platform/settings.h"

namespace engine {

CGameEngine::CGameEngine() = default;

CGameEngine::~CGameEngine() = default;

CGameEngine& GetGameEngine()
{
    static CGameEngine engine;
    return engine;
}

bool IsCheatMode()
{
    return IsEnabled("cheatmode");
}

} // namespace engine
