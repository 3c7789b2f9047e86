#pragma once
// The burglar: at a due check, unless the warehouse is guarded, he may
// steal a drawn number of units of one stocked material. The theft is a
// pending effect; the stock drops when the warehouse screen applies it.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CLevelBurglar;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CLevelBurglar : public CGameEngineComponent {
public:
    // The material he never takes.
    static constexpr const char* kUntouchable = "MT05";

    // Level start: the first check "min_delay" from now.
    void Reset();
    // A theft raises kTheft and lists its pending effect; only thefts that
    // happened count.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Record "burglar": next time and thefts; the definition is taken again
    // from the running level.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CLevelBurglar* mDefinition = nullptr;
    float mNextTime = 0.0f;
    int32_t mThefts = 0;

private:
    bool Steal(CGameEngineChanges& changes);
};

} // namespace engine
