// A level's goals at run time.
#include "game/engine/objective.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

namespace {

// Group numbers with a rule of their own.
constexpr int32_t kSupportGroup = 3;
// Compared before IsInGroup is asked, so a structure counts toward this number whatever groups it
// reports itself.
constexpr int32_t kEveryStructureGroup = 6;

// The bag test and the type group test both count through this. A building that is complete but
// not player-built lowers neither count, although it does complete its own CObjectiveStructure.
bool CountsAsBuilt(const CStructure& building)
{
    return building.IsComplete() && building.IsPlayerBuilt();
}

} // namespace

bool CObjective::Save(CSerializableBuffer&)
{
    return true;
}

bool CObjective::Load(CSerializableBuffer&)
{
    return true;
}

// Each Setup here goes through this, so a reset also clears completion, without an announcement.
// The containers pass a null definition: they never wait, sort with main order 0 and are not main.
void CObjective::Init(CLevel* level, const core::CObjective* definition)
{
    mLevel = level;
    mDefinition = definition;
    mCompleted = false;
    mWaiting = definition && definition->mSpecial;
}

void CObjective::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    UpdateTrigger(changes, clock);
}

int32_t CObjective::GetMainOrder() const
{
    return mDefinition ? mDefinition->mMainOrder : 0;
}

bool CObjective::IsMain() const
{
    return mDefinition && mDefinition->mMain;
}

// Fires at most once per Init, because mWaiting is cleared at the end. Completion does not depend
// on it: the kinds run their test first, so an objective can be completed while still waiting.
void CObjective::UpdateTrigger(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (!mWaiting || !mDefinition)
        return;
    // A trigger time of 1 or more decides alone and the trigger list is ignored: with 90, the
    // objective fires on the first update at game time 90 or later. With 0 or less the list
    // decides.
    if (mDefinition->mTriggerTime >= 1) {
        if (clock.GetGameTime() < static_cast<float>(mDefinition->mTriggerTime))
            return;
    } else {
        // A number that names no building objective holds nothing back.
        for (int i = 0; i < mDefinition->mTriggerCount; ++i) {
            // Reads the flag left by the last update of the structure objectives.
            // CObjectives::Update runs those before the bags and the active list, so a building
            // finished this frame can release a bag in the same frame.
            const CObjectiveStructure* trigger = mLevel->mObjectives.FindObjective(mDefinition->mTriggers[i]);
            if (trigger && !trigger->mCompleted)
                return;
        }
    }
    changes.mFlags |= CGameEngineChanges::kObjectiveFired;
    changes.mObjective = this;
    mWaiting = false;
}

void CObjective::SetCompleted(bool completed, CGameEngineChanges& changes)
{
    // Only the step from false to true is announced. The flag may fall again and a later rise is
    // announced anew: with a target of 500, money going 480, 510, 490, 520 announces twice.
    if (completed && !mCompleted) {
        changes.mFlags |= CGameEngineChanges::kObjectiveCompleted;
        changes.mCompletedObjectives.push_back(this);
    }
    mCompleted = completed;
}

void CObjectiveFinancial::Setup(CLevel* level)
{
    const core::CObjectiveFinancial& definition = CGameEngine::GetLevelData()->mObjectives.mFinancial;
    Init(level, &definition);
    mTarget = definition.mCoins;
}

void CObjectiveFinancial::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    // Tested against the money held now, not the money earned, so spending below the target takes
    // the completion back until CObjectives has latched the win.
    SetCompleted(mLevel->mBudget.mMoney >= mTarget, changes);
    CObjective::Update(changes, clock);
}

void CObjectiveDemolish::Setup(CLevel* level)
{
    const core::CObjectiveDemolish& definition = CGameEngine::GetLevelData()->mObjectives.mDemolish;
    Init(level, &definition);
    mTarget = definition.mStructures;
    mCounted = 0;
}

void CObjectiveDemolish::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    // The count only grows between setups, so once reached this stays completed. A target of 0 is
    // completed on the first update.
    SetCompleted(mCounted >= mTarget, changes);
    CObjective::Update(changes, clock);
}

// The one kind with something to store, since past demolitions cannot be recomputed from the
// level. Load must read exactly the one integer written here.
bool CObjectiveDemolish::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mCounted);
    return true;
}

bool CObjectiveDemolish::Load(CSerializableBuffer& buffer)
{
    // Read into a local first, so that a failed read leaves mCounted as it was. CObjectives::Load
    // resets before calling this; the other way round, Setup would zero the loaded count.
    int32_t counted;
    if (!buffer.ReadInt(counted))
        return false;
    mCounted = counted;
    return true;
}

void CObjectiveAppeal::Setup(CLevel* level)
{
    const core::CObjectiveAppeal& definition = CGameEngine::GetLevelData()->mObjectives.mAppeal;
    Init(level, &definition);
    mTarget = definition.mAppeal;
}

void CObjectiveAppeal::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    SetCompleted(mLevel->mAppeal >= mTarget, changes);
    CObjective::Update(changes, clock);
}

void CObjectiveUpgrades::Setup(CLevel* level)
{
    Init(level, &CGameEngine::GetLevelData()->mObjectives.mUpgrades);
}

void CObjectiveUpgrades::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    bool done = true;
    // The cast relies on Setup having handed Init the level's mUpgrades definition.
    for (const core::CObjectiveUpgrade& upgrade :
         static_cast<const core::CObjectiveUpgrades*>(mDefinition)->mUpgrades) {
        CStructure* entity = mLevel->mMap.FindEntityByLevelId(static_cast<uint32_t>(upgrade.mSupport));
        const CLevelMapSupport* support =
            entity && entity->IsKind(CMapEntity::kSupport) ? static_cast<CLevelMapSupport*>(entity) : nullptr;
        // An entity that is not found or is no support counts as not upgraded, so one such entry
        // keeps the whole objective open. A listed level of 2 is met once GetNextLevel answers 2
        // or more.
        if (!support || support->GetNextLevel() < upgrade.mLevel) {
            done = false;
            break;
        }
    }
    SetCompleted(done, changes);
    CObjective::Update(changes, clock);
}

void CObjectiveStructure::Setup(const core::CObjective* definition, CLevel* level)
{
    Init(level, definition);
    // Looked up once and kept until the next Setup. It may be null; then Update never completes
    // the objective and a bag leaves the member out of its totals.
    mBuilding = level->mMap.FindEntityByLevelId(static_cast<uint32_t>(definition->mNumber));
}

void CObjectiveStructure::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    // Asks only for completeness, not for who built it, and sets the flag directly, so no
    // completion enters the change record.
    mCompleted = mBuilding && mBuilding->IsComplete();
    CObjective::Update(changes, clock);
}

void CObjectiveStructures::Setup(CLevel* level)
{
    Init(level, nullptr);
    const core::CObjectiveStructureContainer& definitions = CGameEngine::GetLevelData()->mObjectives.mStructures;
    // Definitions past the limit get no objective: Find cannot see them, and bags and triggers
    // that name them treat the number as unknown.
    mCount = std::min(definitions.GetCount(), kMaxObjectives);
    for (int i = 0; i < mCount; ++i)
        mObjectives[i].Setup(&definitions[i], level);
    mFraction = 0.0f;
}

void CObjectiveStructures::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    int completed = 0;
    for (int i = 0; i < mCount; ++i) {
        mObjectives[i].Update(changes, clock);
        completed += mObjectives[i].mCompleted ? 1 : 0;
    }
    // Three of four completed gives 0.75. Without any objective the division is skipped and the
    // share is 0, yet the flag below turns true, as 0 equals 0.
    mFraction = mCount > 0 ? static_cast<float>(completed) / static_cast<float>(mCount) : 0.0f;
    mCompleted = completed == mCount;
}

// If two definitions share a number, the first one is found.
CObjectiveStructure* CObjectiveStructures::Find(int32_t number)
{
    for (int i = 0; i < mCount; ++i) {
        if (mObjectives[i].mDefinition->mNumber == number)
            return &mObjectives[i];
    }
    return nullptr;
}

// Needs the structure objectives to be set up already, because it finds its members through
// FindObjective and reads their buildings. CObjectives::Reset keeps that order.
void CObjectiveStructureBag::Setup(CLevel* level, const core::CObjectiveStructureBag* definition)
{
    Init(level, definition);
    mOrder = definition->mOrder;
    mHideCount = definition->mHideCount;
    mWaitingCopy = mWaiting;
    mRequiredDone = mOptionalDone = false;
    mRemainingRequired = mRemainingOptional = mRequiredTotal = mOptionalTotal = 0;
    mMembers.clear();
    for (int i = 0; i < definition->mStructureCount; ++i) {
        // A number that names no building objective is no member.
        CObjectiveStructure* member = level->mObjectives.FindObjective(definition->mStructures[i]);
        if (!member)
            continue;
        mMembers.push_back(member);
        if (!member->mBuilding)
            continue;
        // Must come before the held check below, which then leaves out this bag's own buildings
        // too. A building held by a waiting bag set up earlier is also not counted here.
        if (mWaiting)
            member->mBuilding->ChangeObjectiveHold(true);
        if (member->mBuilding->IsHeldByObjective() || !member->mDefinition->mVisible)
            continue;
        // Five members, of which one has no building, one is not visible and one is optional, give
        // an optional total of 1 and a required total of 2.
        if (member->mDefinition->mOptional)
            ++mOptionalTotal;
        else
            ++mRequiredTotal;
    }
}

void CObjectiveStructureBag::Test()
{
    // Counting starts from the totals on each call, so Test can run any number of times without
    // drifting.
    mRemainingRequired = mRequiredTotal;
    mRemainingOptional = mOptionalTotal;
    // The first member's building decides how the whole bag is counted.
    const CStructure* first = mMembers.empty() ? nullptr : mMembers.front()->mBuilding;
    if (first && first->IsKind(CMapEntity::kStructure)) {
        const core::CStructure* type = static_cast<const CLevelMapStructure*>(first)->GetDefinition();
        std::vector<CLevelMapStructure*> placed;
        mLevel->mMap.GetStructures(&placed, true);
        for (const CLevelMapStructure* structure : placed) {
            if (type && CountsAsBuilt(*structure) && structure->IsStructureType(type->mType))
                --mRemainingRequired;
        }
    } else if (first && first->IsKind(CMapEntity::kSupport)) {
        // For supports only the listed members count, unlike structures, where any placed one of
        // the type does.
        for (const CObjectiveStructure* member : mMembers) {
            if (member->mBuilding && CountsAsBuilt(*member->mBuilding))
                --mRemainingRequired;
        }
    }
    // More structures of the type may stand than the bag requires: 3 required and 5 built gives
    // -2. Left negative, the bag would fail the test for 0 and would lower the container's
    // remaining total.
    if (mRemainingRequired < 0)
        mRemainingRequired = 0;
    mRequiredDone = mRemainingRequired == 0;
    mOptionalDone = mRemainingOptional == 0;
}

void CObjectiveStructureBag::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    Test();
    if (IsMain())
        SetCompleted(mRequiredDone, changes);
    else
        mCompleted = mRequiredDone;
    CObjective::Update(changes, clock);
}

const char* CObjectiveStructureBag::GetText() const
{
    const core::CObjectiveStructureBag* definition = static_cast<const core::CObjectiveStructureBag*>(mDefinition);
    // With 5 required, 1 left takes the singular, while 0 left takes the plural. With 1 required
    // it is singular even when none is left.
    return mRemainingRequired == 1 || mRequiredTotal == 1 ? definition->mDescription.mDescription
                                                         : definition->mDescription.mPlural;
}

void CObjectiveStructureBags::Setup(CLevel* level)
{
    Init(level, nullptr);
    mList.clear();
    mRemainingTotal = mBagsWithRequired = mBagsWithOptional = mRemainingSum = mRequiredSum = 0;
    mAllCompleted = false;
    const core::CObjectiveStructureBagContainer& definitions = CGameEngine::GetLevelData()->mObjectives.mBags.mBags;
    const int count = std::min(definitions.GetCount(), kMaxBags);
    for (int i = 0; i < count; ++i) {
        CObjectiveStructureBag& bag = mBags[i];
        bag.Setup(level, &definitions[i]);
        if (bag.IsMain()) {
            // Main bags are then updated through the active list and stay out of this container's
            // sums. Reset empties that list beforehand, so a bag is not entered twice.
            level->mObjectives.AddActive(&bag);
            continue;
        }
        mList.push_back(&bag);
        mBagsWithRequired += bag.mRequiredTotal > 0 ? 1 : 0;
        mBagsWithOptional += bag.mOptionalTotal > 0 ? 1 : 0;
        mRemainingSum += bag.mRemainingRequired;
        mRequiredSum += bag.mRequiredTotal;
    }
    // Fills the remaining total and the completed flag before the first frame. No change record
    // exists here, which the false permits.
    Test(false, nullptr, nullptr);
}

void CObjectiveStructureBags::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    Test(true, &changes, &clock);
    UpdateTrigger(changes, clock);
}

// The two pointers are used only for a full update and must then be set. Both paths recount the
// bag, since its Update calls Test itself.
void CObjectiveStructureBags::Test(bool fullUpdate, CGameEngineChanges* changes, const CGameClock* clock)
{
    mRemainingTotal = 0;
    // Stays true for an empty list, so a level without such bags is not kept from being won.
    mAllCompleted = true;
    for (CObjectiveStructureBag* bag : mList) {
        if (fullUpdate)
            bag->Update(*changes, *clock);
        else
            bag->Test();
        mRemainingTotal += bag->mRemainingRequired;
        mAllCompleted = mAllCompleted && bag->mRequiredDone;
    }
}

void CObjectiveTypeGroup::Setup(CLevel* level, const core::CObjectiveTypeGroup* definition)
{
    Init(level, definition);
    // mNumber keeps the amount asked for; mRemaining is counted down from it afresh on each
    // update.
    mNumber = mRemaining = definition->mAmount;
}

void CObjectiveTypeGroup::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    const int32_t group = static_cast<const core::CObjectiveTypeGroup*>(mDefinition)->mGroup;
    mRemaining = mNumber;
    if (group == kSupportGroup) {
        std::vector<CLevelMapSupport*> supports;
        mLevel->mMap.GetSupports(&supports, true);
        for (const CLevelMapSupport* support : supports)
            mRemaining -= CountsAsBuilt(*support) ? 1 : 0;
    } else {
        std::vector<CLevelMapStructure*> structures;
        mLevel->mMap.GetStructures(&structures, true);
        for (const CLevelMapStructure* structure : structures) {
            if (CountsAsBuilt(*structure) && (group == kEveryStructureGroup || structure->IsInGroup(group)))
                --mRemaining;
        }
    }
    // With 2 asked for and 3 built the count is -1, which the test for 0 below would not accept.
    if (mRemaining < 0)
        mRemaining = 0;
    SetCompleted(mRemaining == 0, changes);
    CObjective::Update(changes, clock);
}

const char* CObjectiveTypeGroup::GetText() const
{
    return mRemaining == 1 ? mDefinition->mDescription.mDescription : mDefinition->mDescription.mPlural;
}

// Each group taken in is put on the active list by CObjectives::Reset, main or not. Definitions
// past kMaxGroups are dropped.
void CObjectiveTypeGroups::Setup(CLevel* level)
{
    Init(level, nullptr);
    mList.clear();
    const core::CObjectiveTypeGroupContainer& definitions = CGameEngine::GetLevelData()->mObjectives.mGroups.mGroups;
    const int count = std::min(definitions.GetCount(), kMaxGroups);
    for (int i = 0; i < count; ++i) {
        mGroups[i].Setup(level, &definitions[i]);
        mList.push_back(&mGroups[i]);
    }
}

} // namespace engine
