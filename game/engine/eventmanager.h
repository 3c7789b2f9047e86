#pragma once
// The level's random money events, which reach the player as letters:
// transport costs after a purchase, extra taxes near a month's end, a
// pleased client late in the level, a city contribution at any time. Each
// event is checked at its own interval; at most one fires per frame and no
// more than the level's "max_events" in the whole level. A fired event is
// a pending money effect that the letter screen applies once read.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace core {
class CEvent;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CEvent : public CGameEngineComponent {
public:
    // Bound to its definition, unused, first checked "min_delay" from now.
    void Init(const core::CEvent* definition, float now);
    // A due check waits "min_delay" for the next one whatever its outcome;
    // a fired event raises kEventFired, names itself in the record and
    // lists its money effect.
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Part of the manager's record: the definition's id, the next check
    // time and the occurrences. A load keeps the definition the event holds
    // when it has the stored id, else takes the level's first of that id,
    // and fails when the level has none.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    const core::CEvent* mDefinition = nullptr;
    float mNextCheckTime = 0.0f;
    int32_t mOccurrences = 0;

private:
    bool IsConditionMet() const;
    void Fire(CGameEngineChanges& changes);
};

class CEventManager : public CGameEngineComponent {
public:
    static constexpr int kMaxEvents = 10;

    // Level start: the level's events in file order, none fired yet.
    void Reset();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);
    // The last material purchase: its units and the budget's month then.
    void RecordPurchase(int32_t units, float month);

    // Record "events". A load binds every event to the level's definition
    // of its id and fails on an unknown id or more events than the level
    // has.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mMaxEvents = 0;
    int32_t mEventsFired = 0;
    int32_t mLastPurchaseUnits = 0;
    float mLastPurchaseMonth = 0.0f;
    int32_t mCount = 0;
    CEvent mEvents[kMaxEvents];
};

} // namespace engine
