#pragma once
// The game rules engine: one global object, built before the framework.

namespace engine {

class CGameEngine {
public:
    CGameEngine();
    virtual ~CGameEngine();
    CGameEngine(const CGameEngine&) = delete;
    CGameEngine& operator=(const CGameEngine&) = delete;
};

// The one game engine object.
CGameEngine& GetGameEngine();

// The "cheatmode" setting.
bool IsCheatMode();

} // namespace engine
