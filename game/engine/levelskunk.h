#pragma once
// The skunk: while its window has armed it and the level's appeal is high
// enough it may arrive at a due check; present, it eats one appeal point 8
// seconds after arriving and another every 5 seconds until two clicks shoo
// it away.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CLevelSkunk;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CLevelSkunk : public CGameEngineComponent {
public:
    // Level start: absent and disarmed, the first check "min_delay" from now.
    void Reset();
    // An arrival raises kSkunkArrived, an appeal point eaten kAppealLost.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // A click on the skunk; the second one sends it away.
    void Shoo();
    bool IsPresent() const { return mPresent; }

    // Record "skunk": present, armed, next time, occurrences, clicks and
    // the next appeal loss; the definition is taken again from the level.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CLevelSkunk* mDefinition = nullptr;
    bool mPresent = false;
    // Set and cleared by the skunk's window: it can arrive only while set.
    bool mArmed = false;
    float mNextTime = 0.0f;
    int32_t mOccurrences = 0;
    int32_t mClicks = 0;
    float mNextAppealLoss = 0.0f;
};

} // namespace engine
