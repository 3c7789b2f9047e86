// A building the panels show rather than the map (support and processing
// buildings).
#include "game/engine/levelledsite.h"

#include "game/core/processing.h"
#include "game/core/support.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

#include <algorithm>

namespace engine {

// Carries a building through the levels its definition lists, one entry of mSteps per level.
// StartWork begins level 0, and Work adds time each frame until the duration is reached, then
// closes the level and lets the workers go. StandUnbuilt and StandBuilt set the two resting states
// directly. Loading has two stages, ReadRecordHead into a separate head and TakeRecord into the
// site, so a bad record can be refused before the site changes.
template <class Definition, class Step>
int32_t CLevelledSite<Definition, Step>::GetPhaseCount() const
{
    return this->mDefinition ? this->mDefinition->mSteps.GetCount() : 0;
}

template <class Definition, class Step>
const Step* CLevelledSite<Definition, Step>::GetLevel(int32_t index) const
{
    // Also covers a site with no definition: the phase count is then 0 and no index passes.
    if (index < 0 || index >= GetPhaseCount())
        return nullptr;
    return &this->mDefinition->mSteps[index];
}

template <class Definition, class Step>
const char* CLevelledSite<Definition, Step>::GetFinishedAnimation() const
{
    const Step* last = GetLevel(GetPhaseCount() - 1);
    return last ? last->mAnimation.mFileName : "";
}

template <class Definition, class Step>
void CLevelledSite<Definition, Step>::StartLevel(int32_t index)
{
    const Step* level = GetLevel(index);
    mLevelIndex = index;
    // An index outside the definition, such as -1, gives no level and a duration of 0.
    mDuration = level ? level->mDuration : 0.0f;
    this->SetPhaseReferences(level);
}

template <class Definition, class Step>
void CLevelledSite<Definition, Step>::StandUnbuilt(int32_t nextLevel, int32_t nextLevelCost)
{
    mComplete = false;
    mActive = false;
    mPlayerBuilt = true;
    mProgress = 0.0f;
    mDuration = -1.0f;
    mElapsed = -1.0f;
    mLevelIndex = -1;
    mNextLevel = nextLevel;
    mNextLevelCost = nextLevelCost;
    this->SetPhaseReferences(nullptr);
}

template <class Definition, class Step>
void CLevelledSite<Definition, Step>::StandBuilt(int32_t index)
{
    mActive = false;
    mComplete = true;
    mPlayerBuilt = false;
    mProgress = 1.0f;
    // StartLevel sets mDuration, so mElapsed can be filled from it only afterwards.
    StartLevel(index);
    mElapsed = mDuration;
    FinishLevel(index);
}

template <class Definition, class Step>
int CLevelledSite<Definition, Step>::StartWork()
{
    // 6 is the value of CLevel::kNotAvailable, since the build operations pass this answer on
    // unchanged.
    if (mActive || mComplete)
        return 6;
    mElapsed = 0.0f;
    mProgress = 0.0f;
    mActive = true;
    StartLevel(0);
    this->RebuildLists();
    return 0;
}

template <class Definition, class Step>
void CLevelledSite<Definition, Step>::Work(CGameEngineChanges& changes, const CGameClock& clock,
                                           CStructure::EWorkColumn column, float idleSpeed)
{
    if (!this->CanWork(changes))
        return;
    int entries = 0;
    // The call fills entries. idleSpeed replaces the sum only when there are no entries, not when
    // the contributions add up to 0.
    float speed = this->SumWorkerContributions(column, entries);
    if (entries == 0)
        speed = idleSpeed;
    mElapsed += clock.GetFrameDelta() * speed;
    // Capped at the duration: 9.5 plus a frame of 0.5 at speed 2 makes 10.5, which becomes 10 in a
    // level of 10 and finishes it.
    mElapsed = std::min(mElapsed, mDuration);
    mProgress = std::min(mElapsed / mDuration, 1.0f);
    // With instant completion on, the first frame that gets here finishes the level, however
    // little time has passed.
    if (!GetGameEngine().IsInstantCompletion() && mElapsed < mDuration)
        return;
    mElapsed = mDuration;
    mComplete = true;
    mActive = false;
    FinishLevel(mLevelIndex);
    this->ReleaseAllWorkers();
    this->RebuildLists();
}

template <class Definition, class Step>
void CLevelledSite<Definition, Step>::SaveRecordHead(CSerializableBuffer& buffer)
{
    // ReadRecordHead reads these fields back in the same order; a change here needs the same
    // change there.
    this->SaveRecordStart(buffer, mLevelId);
    buffer.WriteBool(mComplete);
    buffer.WriteBool(mActive);
    buffer.WriteBool(mPlayerBuilt);
    buffer.WriteByte(mReserved);
    buffer.WriteInt(mNextLevel);
    buffer.WriteInt(mNextLevelCost);
    buffer.WriteInt(mLevelIndex);
    buffer.WriteFloat(mProgress);
    buffer.WriteFloat(mDuration);
    buffer.WriteFloat(mElapsed);
}

template <class Definition, class Step>
bool CLevelledSite<Definition, Step>::ReadRecordHead(CSerializableBuffer& buffer, SRecordHead& head)
{
    if (!this->ReadRecordStart(buffer, head.mDefinition, head.mLevelId) || !buffer.ReadBool(head.mComplete) ||
        !buffer.ReadBool(head.mActive) || !buffer.ReadBool(head.mPlayerBuilt) || !buffer.ReadByte(head.mReserved) ||
        !buffer.ReadInt(head.mNextLevel) || !buffer.ReadInt(head.mNextLevelCost) || !buffer.ReadInt(head.mLevelIndex) ||
        !buffer.ReadFloat(head.mProgress) || !buffer.ReadFloat(head.mDuration) || !buffer.ReadFloat(head.mElapsed))
        return false;
    // From -1 before the first level to the last level; any other level is
    // none of the definition's.
    return head.mLevelIndex >= -1 && head.mLevelIndex < head.mDefinition->mSteps.GetCount();
}

template <class Definition, class Step>
void CLevelledSite<Definition, Step>::TakeRecord(const SRecordHead& head, const CStructure::TWorkerList& workers)
{
    this->mDefinition = head.mDefinition;
    mLevelId = head.mLevelId;
    mComplete = head.mComplete;
    mActive = head.mActive;
    mPlayerBuilt = head.mPlayerBuilt;
    mReserved = head.mReserved;
    mNextLevel = head.mNextLevel;
    mNextLevelCost = head.mNextLevelCost;
    mProgress = head.mProgress;
    mElapsed = head.mElapsed;
    // StartLevel restores the level index and the phase references but also takes mDuration from
    // the definition, so the recorded duration is put back after it. For an unbuilt site that is
    // -1, where StartLevel(-1) leaves 0.
    StartLevel(head.mLevelIndex);
    mDuration = head.mDuration;
    CStructure::AdoptWorkers(this->mWorkers, workers, this);
    this->RebuildLists();
}

// The member bodies are in a source file, so these lines generate them for the linker; another
// kind of site needs its own line here.
template class CLevelledSite<core::CSupport, core::CSupportStep>;
template class CLevelledSite<core::CProcessing, core::CProcessingStep>;

} // namespace engine
