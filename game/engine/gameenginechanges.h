#pragma once
// What changed in one engine frame: the bits the components raised and the
// objects they listed. Made fresh for every frame, handed to the engine's
// observers when a bit is set, then discarded. It owns only its lists, never
// the objects in them.
#include "game/engine/subject.h"

#include <cstdint>
#include <vector>

namespace core {
class CCostContainer;
}

namespace engine {

class CEvent;
class CLevelCommitable;
class CLevelMapStructure;
class CMapEntity;
class CObjective;
class CTutorialTip;

// The contract of every list getter of the engine: answers the list's size;
// with an out list it first empties it when clearFirst is set, then appends
// the entries in order.
template <typename T>
int CopyList(const std::vector<T>& list, std::vector<T>* out, bool clearFirst)
{
    if (out) {
        if (clearFirst)
            out->clear();
        out->insert(out->end(), list.begin(), list.end());
    }
    return static_cast<int>(list.size());
}

class CGameEngineChanges : public patterns::CSubjectChanges {
public:
    // The change bits; no bit is cleared within a frame.
    enum : uint32_t {
        kMonthBegan = 0x2,
        kStructureCompleted = 0x4,
        kLevelLost = 0x8,
        kLevelWon = 0x10,
        kMaterialsPaid = 0x20,
        kDemolitionRefund = 0x40,
        kTutorialStepStarted = 0x100,
        // The running step refused a click, drop or key of the player.
        kTutorialHeldBack = 0x200,
        kTutorialEnded = 0x400,
        kEventFired = 0x800,
        kRainBegan = 0x1000,
        kRainStopped = 0x2000,
        kSicknessRose = 0x4000,
        kSicknessFell = 0x8000,
        kTheft = 0x10000,
        kObjectiveFired = 0x40000,
        kCheckpointSaving = 0x80000,
        kTutorialNotify = 0x100000,
        kObjectiveCompleted = 0x200000,
        kTipShow = 0x400000,
        kTipClose = 0x800000,
        kMedalAwarded = 0x1000000,
        kSkunkArrived = 0x2000000,
        kAppealLost = 0x4000000,
        kWorkerBoost = 0x8000000,
        kBuildRequest = 0x10000000,
    };

    // Each getter copies its own list as CopyList does.
    int GetCompletedObjectives(std::vector<CObjective*>* out, bool clearFirst) const;
    int GetPayingEntities(std::vector<CMapEntity*>* out, bool clearFirst) const;
    int GetPaidStructures(std::vector<CLevelMapStructure*>* out, bool clearFirst) const;
    int GetCompletedStructures(std::vector<CLevelMapStructure*>* out, bool clearFirst) const;
    int GetChangedTips(std::vector<CTutorialTip*>* out, bool clearFirst) const;
    int GetAwardedMedals(std::vector<int>* out, bool clearFirst) const;

    uint32_t mFlags = 0;
    // Valid only with kEventFired, kObjectiveFired and kAppealLost.
    CEvent* mEvent = nullptr;
    CObjective* mObjective = nullptr;
    int32_t mAppealLost = 0;

    std::vector<CObjective*> mCompletedObjectives;
    std::vector<CMapEntity*> mPayingEntities;
    // The phase costs each paying entity paid, in the same order: with
    // instant completion a site pays and finishes a phase in one frame, so
    // by the time the observers hear of it the site is in its next phase.
    std::vector<const core::CCostContainer*> mPaidResources;
    std::vector<CLevelMapStructure*> mPaidStructures;
    std::vector<CLevelMapStructure*> mCompletedStructures;
    // Walked directly by the screens that animate pending effects.
    std::vector<CLevelCommitable*> mNewCommitables;
    std::vector<CTutorialTip*> mChangedTips;
    // Medal numbers, in award order.
    std::vector<int> mAwardedMedals;
};

} // namespace engine
