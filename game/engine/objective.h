#pragma once
// A level's goals at run time: each objective pairs one objective
// definition of the level with whether it is completed now and whether it
// still waits for its trigger. Seven kinds test the level (money,
// demolitions, appeal, support upgrades, one building, a bag of buildings,
// a group of building types); three containers hold the building
// objectives, the bags and the type groups.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>
#include <vector>

namespace core {
class CObjective;
class CObjectiveAppeal;
class CObjectiveDemolish;
class CObjectiveFinancial;
class CObjectiveStructureBag;
class CObjectiveTypeGroup;
class CObjectiveUpgrades;
} // namespace core

namespace engine {

class CGameClock;
class CGameEngineChanges;
class CLevel;
class CStructure;

class CObjective : public CGameEngineComponent {
public:
    enum EKind : int32_t {
        kContainer = 0,
        kFinancial = 1,
        kDemolish = 2,
        kAppeal = 3,
        kUpgrades = 4,
        kStructure = 5,
        kStructureBag = 6,
        kTypeGroup = 7,
    };

    explicit CObjective(int32_t kind) : mKind(kind) {}

    // Nothing is stored of an objective: it is recomputed from the level.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;
    // Not completed; waits for its trigger when the definition is special.
    virtual void Init(CLevel* level, const core::CObjective* definition);
    // The kind's test, then the trigger step.
    virtual void Update(CGameEngineChanges& changes, const CGameClock& clock);

    int32_t GetMainOrder() const;
    bool IsMain() const;
    bool IsWaiting() const { return mWaiting; }

    const core::CObjective* mDefinition = nullptr;
    int32_t mKind;
    CLevel* mLevel = nullptr;
    bool mCompleted = false;
    bool mWaiting = false;

protected:
    // A special objective appears once its trigger time is reached, or
    // once every objective it names is completed (at once when it names
    // none): kObjectiveFired with the objective in the record.
    void UpdateTrigger(CGameEngineChanges& changes, const CGameClock& clock);
    // Sets the completed flag; turning true is announced with
    // kObjectiveCompleted and the objective listed in the record.
    void SetCompleted(bool completed, CGameEngineChanges& changes);
};

class CObjectiveFinancial : public CObjective {
public:
    CObjectiveFinancial() : CObjective(kFinancial) {}
    virtual void Setup(CLevel* level);
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;

    int32_t mTarget = 0;
};

class CObjectiveDemolish : public CObjective {
public:
    CObjectiveDemolish() : CObjective(kDemolish) {}
    // Also starts counting from 0.
    virtual void Setup(CLevel* level);
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;
    void CountDemolition() { ++mCounted; }

    // The demolitions counted, as one word of its owner's record.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    int32_t mCounted = 0;
    int32_t mTarget = 0;
};

class CObjectiveAppeal : public CObjective {
public:
    CObjectiveAppeal() : CObjective(kAppeal) {}
    virtual void Setup(CLevel* level);
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;

    int32_t mTarget = 0;
};

class CObjectiveUpgrades : public CObjective {
public:
    CObjectiveUpgrades() : CObjective(kUpgrades) {}
    virtual void Setup(CLevel* level);
    // Every listed support has reached its listed level; an empty list is
    // done.
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;
};

// Build the placed building whose entity number is the objective's number.
class CObjectiveStructure : public CObjective {
public:
    CObjectiveStructure() : CObjective(kStructure) {}
    void Setup(const core::CObjective* definition, CLevel* level);
    // Completed with its building; never announced.
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;

    CStructure* mBuilding = nullptr;
};

class CObjectiveStructures : public CObjective {
public:
    static constexpr int kMaxObjectives = 500;

    CObjectiveStructures() : CObjective(kContainer) {}
    // One structure objective per structure objective of the level.
    virtual void Setup(CLevel* level);
    // Every structure objective, then the completed share and flag.
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;
    CObjectiveStructure* Find(int32_t number);

    int32_t mCount = 0;
    // Completed objectives over all of them; 0 without any.
    float mFraction = 0.0f;
    CObjectiveStructure mObjectives[kMaxObjectives];
};

// Buildings to build out of a list: required ones (not optional) and
// optional ones; a bag whose first building is a structure counts every
// player-built structure of that type.
class CObjectiveStructureBag : public CObjective {
public:
    CObjectiveStructureBag() : CObjective(kStructureBag) {}
    // Takes the members from the structure objectives; a waiting bag holds
    // its buildings back from the build offers and counts none of them.
    void Setup(CLevel* level, const core::CObjectiveStructureBag* definition);
    // The test, announced for main bags, then the trigger step.
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;
    void Test();
    // The description for one building left (or one required in all), else
    // the plural.
    const char* GetText() const;

    int32_t mOrder = 0;
    bool mWaitingCopy = false;
    bool mRequiredDone = false;
    bool mOptionalDone = false;
    int32_t mRemainingRequired = 0;
    int32_t mRemainingOptional = 0;
    int32_t mRequiredTotal = 0;
    int32_t mOptionalTotal = 0;
    bool mHideCount = false;
    std::vector<CObjectiveStructure*> mMembers;
};

class CObjectiveStructureBags : public CObjective {
public:
    static constexpr int kMaxBags = 500;

    CObjectiveStructureBags() : CObjective(kContainer) {}
    // Main bags go to the level's active list, the others stay here.
    virtual void Setup(CLevel* level);
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;

    int32_t mRemainingTotal = 0;
    bool mAllCompleted = false;
    int32_t mBagsWithRequired = 0;
    int32_t mBagsWithOptional = 0;
    int32_t mRemainingSum = 0;
    int32_t mRequiredSum = 0;
    std::vector<CObjectiveStructureBag*> mList;
    CObjectiveStructureBag mBags[kMaxBags];

private:
    void Test(bool fullUpdate, CGameEngineChanges* changes, const CGameClock* clock);
};

class CObjectiveTypeGroup : public CObjective {
public:
    CObjectiveTypeGroup() : CObjective(kTypeGroup) {}
    void Setup(CLevel* level, const core::CObjectiveTypeGroup* definition);
    // Group 3 counts complete player-built supports, group 6 every complete
    // player-built structure, any other group those of the group.
    void Update(CGameEngineChanges& changes, const CGameClock& clock) override;
    // The description for one building left, else the plural.
    const char* GetText() const;

    int32_t mRemaining = 0;
    int32_t mNumber = 0;
};

class CObjectiveTypeGroups : public CObjective {
public:
    static constexpr int kMaxGroups = 4;

    CObjectiveTypeGroups() : CObjective(kContainer) {}
    virtual void Setup(CLevel* level);
    // The groups are updated from the active list.
    void Update(CGameEngineChanges&, const CGameClock&) override {}

    std::vector<CObjectiveTypeGroup*> mList;
    CObjectiveTypeGroup mGroups[kMaxGroups];
};

} // namespace engine
