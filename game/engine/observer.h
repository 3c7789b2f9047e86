#pragma once
// The screens' side of the game's one observer pattern: an observer attached
// to the engine hears the change record of every frame in which something
// changed.

namespace engine {
class CGameEngineChanges;
}

namespace patterns {

class IObserver {
public:
    virtual ~IObserver() = default;
    // Called synchronously inside the engine's frame step; the record lives
    // only for the call. Must not attach or detach observers.
    virtual void Notify(const engine::CGameEngineChanges& changes) = 0;
};

} // namespace patterns
