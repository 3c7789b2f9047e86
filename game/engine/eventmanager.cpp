// The level's random money events, which reach the player as letters.
#include "game/engine/eventmanager.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// How close after a purchase transport costs may come, and how late in a
// month taxes may, in months.
constexpr float kPurchaseWindow = 0.8f;
constexpr float kLateInMonth = 0.8f;

} // namespace

void CEvent::Init(const core::CEvent* definition, float now)
{
    mDefinition = definition;
    mOccurrences = 0;
    // Together with the strict comparison in Update, a delay of 30 set at time 12 means that a
    // frame at exactly 42 still waits and the first later one checks.
    mNextCheckTime = static_cast<float>(definition->mMinDelay) + now;
}

void CEvent::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    const float now = clock.GetGameTime();
    if (!mDefinition || mOccurrences >= mDefinition->mMaxOccurrences || now <= mNextCheckTime)
        return;
    // Set before the outcome is known: if only a success moved it, a due event would roll again on
    // each frame and fire almost at once.
    mNextCheckTime = now + static_cast<float>(mDefinition->mMinDelay);
    // The random number is scaled to percent: a draw of 0.25 becomes 25, which passes with a
    // probability of 30 but not with 20. The condition comes first, so no number is drawn while it
    // fails.
    if (IsConditionMet() && mDefinition->mProbability >= GetGameEngine().GetRandom().RandomFloat() * 100.0)
        Fire(changes);
}

bool CEvent::IsConditionMet() const
{
    const CLevel* level = CGameEngine::GetLevel();
    const CEventManager& manager = level->mEvents;
    const float elapsed = level->mBudget.mElapsedMonths;
    switch (mDefinition->mType) {
    case core::kEventTransportCosts:
        // Zero units means that there is no purchase to charge for. A purchase at month 2.5 keeps
        // this true until about month 3.3.
        return manager.mLastPurchaseUnits > 0 && elapsed - manager.mLastPurchaseMonth <= kPurchaseWindow;
    case core::kEventAdditionalTaxes:
        // Only the fraction of the month counts: 3.85 elapsed months leave 0.85 and pass, 3.5
        // leave 0.5 and do not.
        return elapsed - std::trunc(elapsed) >= kLateInMonth;
    case core::kEventClientPleased:
        // The two limits differ at the edge: month 6 of 12 gives exactly 0.5 and passes, while a
        // structure fraction of exactly 0.5 does not.
        return elapsed / level->mBudget.mLastMonth >= 0.5f && level->mObjectives.mStructures.mFraction > 0.5f;
    case core::kEventCityContribution:
        return true;
    default:
        return false;
    }
}

void CEvent::Fire(CGameEngineChanges& changes)
{
    const int32_t coins = GetGameEngine().GetRandom().RandomRange(mDefinition->mMinCoins, mDefinition->mMaxCoins);
    const bool cost = mDefinition->mType == core::kEventTransportCosts || mDefinition->mType == core::kEventAdditionalTaxes;
    changes.mFlags |= CGameEngineChanges::kEventFired;
    changes.mEvent = this;
    // When no commitable can be acquired, the event is still announced and counted, only without a
    // money effect.
    if (CLevelCommitable* money = CGameEngine::GetLevel()->mCommitables.Acquire()) {
        // The drawn amount is negated for the two cost events, so a draw of 200 is entered as
        // -200.
        money->Init(CLevelCommitable::kEventMoney, cost ? -coins : coins, 0, mDefinition, nullptr);
        changes.mNewCommitables.push_back(money);
    }
    ++mOccurrences;
}

bool CEvent::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(static_cast<int32_t>(mDefinition ? mDefinition->mType : 0));
    buffer.WriteFloat(mNextCheckTime);
    buffer.WriteInt(mOccurrences);
    return true;
}

bool CEvent::Load(CSerializableBuffer& buffer)
{
    int32_t id, occurrences;
    float nextCheckTime;
    if (!buffer.ReadInt(id) || !buffer.ReadFloat(nextCheckTime) || !buffer.ReadInt(occurrences))
        return false;
    // The definition the event held keeps two events of one kind apart;
    // otherwise the level's first of that kind.
    if (!mDefinition || mDefinition->mType != static_cast<uint32_t>(id))
        mDefinition = CGameEngine::GetLevelData()->FindEvent(static_cast<uint32_t>(id));
    if (!mDefinition)
        return false;
    mNextCheckTime = nextCheckTime;
    mOccurrences = occurrences;
    return true;
}

void CEventManager::Reset()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    const float now = GetGameEngine().GetClock().GetGameTime();
    mMaxEvents = data->mMaxEvents;
    mEventsFired = 0;
    // The array has room for kMaxEvents entries, so a level that defines 12 events uses its first
    // 10.
    mCount = std::min(data->mEvents.GetCount(), kMaxEvents);
    for (int i = 0; i < mCount; ++i)
        mEvents[i].Init(&data->mEvents[i], now);
    mLastPurchaseUnits = 0;
    mLastPurchaseMonth = 0.0f;
}

void CEventManager::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (mEventsFired >= mMaxEvents)
        return;
    for (int i = 0; i < mCount; ++i) {
        mEvents[i].Update(changes, clock);
        // The first event to fire ends the round, so earlier entries take precedence and later
        // ones are looked at on a following frame. This relies on the flag being clear when the
        // round begins.
        if (changes.mFlags & CGameEngineChanges::kEventFired) {
            ++mEventsFired;
            return;
        }
    }
}

void CEventManager::RecordPurchase(int32_t units, float month)
{
    mLastPurchaseUnits = units;
    mLastPurchaseMonth = month;
}

bool CEventManager::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mMaxEvents);
    buffer.WriteInt(mEventsFired);
    buffer.WriteInt(mLastPurchaseUnits);
    buffer.WriteFloat(mLastPurchaseMonth);
    buffer.WriteInt(mCount);
    for (int i = 0; i < mCount; ++i)
        mEvents[i].Save(buffer);
    return CommitRecord(buffer, "events");
}

bool CEventManager::Load(CSerializableBuffer& buffer)
{
    int32_t maxEvents, fired, units, count;
    float month;
    if (!FetchRecord(buffer, "events") || !buffer.ReadInt(maxEvents) || !buffer.ReadInt(fired) ||
        !buffer.ReadInt(units) || !buffer.ReadFloat(month) || !buffer.ReadInt(count))
        return false;
    const core::CLevel* data = CGameEngine::GetLevelData();
    // The count is checked before it serves as an index bound, against both the array here and the
    // level's own list.
    if (count < 0 || count > kMaxEvents || count > data->mEvents.GetCount())
        return false;
    for (int i = 0; i < count; ++i) {
        // Binding by position fits because Reset fills the entries in this same order.
        mEvents[i].mDefinition = &data->mEvents[i];
        if (!mEvents[i].Load(buffer))
            return false;
    }
    // The manager's own values are taken over only after every event has been read, so a failed
    // load leaves them as they were.
    mMaxEvents = maxEvents;
    mEventsFired = fired;
    mLastPurchaseUnits = units;
    mLastPurchaseMonth = month;
    mCount = count;
    return true;
}

} // namespace engine
