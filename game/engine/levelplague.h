#pragma once
// The plague: at a due check it may make one kind of hired, healthy
// workers sick, chosen at random among those kinds.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CLevelPlague;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CLevelPlague : public CGameEngineComponent {
public:
    // Level start: running, the first check "min_delay" from now.
    void Reset();
    // A strike that finds no kind to make sick still counts.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Record "plague": stopped, next time and occurrences; the definition
    // is taken again from the running level.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CLevelPlague* mDefinition = nullptr;
    // While set the plague does nothing.
    bool mStopped = false;
    float mNextTime = 0.0f;
    int32_t mOccurrences = 0;

private:
    void Strike();
};

} // namespace engine
