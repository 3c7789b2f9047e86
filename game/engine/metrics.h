#pragma once
// What the engine knows of the play statistics: a listener that sees every
// game event first and runs once per frame, writing into the game-state
// store. The base does nothing with events; the game's metrics fill it in.
#include "core/platform/string.h"
#include "game/engine/gameenginecomponent.h"

class TGameState;

namespace tutorials {
class CCustomEvent;
}

namespace engine {

class CMetrics : public CGameEngineComponent {
public:
    // Takes the game-state store.
    CMetrics();

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;
    virtual void OnEvent(const tutorials::CCustomEvent& event);
    virtual void Update();
    virtual void SetState(const TString& key, const TString& text);
    virtual void SetIntState(const TString& key, int value);
    virtual TString GetState(const TString& key);

private:
    TGameState* mGameState;
};

} // namespace engine
