// Medals.
#include "game/engine/medalmanager.h"

#include "game/engine/gameenginechanges.h"

namespace engine {

// Passes game events to the registered rules and collects the medals they award. The base rules
// ignore events; AwardMedal queues a medal until the manager's Update moves the queue into the
// frame's changes. Save and Load succeed without touching the buffer, so queued medals are not
// part of a saved game.
bool CMedalsRules::Save(CSerializableBuffer&)
{
    return true;
}

bool CMedalsRules::Load(CSerializableBuffer&)
{
    return true;
}

void CMedalsRules::OnEvent(const tutorials::CCustomEvent&)
{
}

void CMedalsRules::AwardMedal(int medal)
{
    mAwarded.push_back(medal);
}

void CMedalsRules::ResetRules()
{
}

bool CMedalManager::Save(CSerializableBuffer&)
{
    return true;
}

bool CMedalManager::Load(CSerializableBuffer&)
{
    return true;
}

void CMedalManager::OnEvent(const tutorials::CCustomEvent& event)
{
    if (mRules)
        mRules->OnEvent(event);
}

void CMedalManager::Reset()
{
    if (mRules) {
        mRules->mAwarded.clear();
        mRules->ResetRules();
    }
}

void CMedalManager::Update(CGameEngineChanges& changes)
{
    if (!mRules || mRules->mAwarded.empty())
        return;
    changes.mFlags |= CGameEngineChanges::kMedalAwarded;
    // Appended, so medals already in the changes stay; clearing the queue afterwards keeps them
    // from being reported again.
    changes.mAwardedMedals.insert(changes.mAwardedMedals.end(), mRules->mAwarded.begin(), mRules->mAwarded.end());
    mRules->mAwarded.clear();
}

} // namespace engine
