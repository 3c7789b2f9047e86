// The skunk.
#include "game/engine/levelskunk.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

namespace {

// Runs the skunk as a small timed state machine on the game clock. Reset binds the level's
// definition and sets the first check. Update then either takes appeal while the skunk is present
// or, once it is armed and the check is due, draws for an arrival; Shoo ends the visit. Due times
// are absolute game times, which Save and Load carry as they are.
constexpr float kFirstAppealLoss = 8.0f;
constexpr float kAppealLossInterval = 5.0f;

const core::CLevelSkunk* Definition()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    return data ? &data->mSkunk : nullptr;
}

} // namespace

void CLevelSkunk::Reset()
{
    mDefinition = Definition();
    mArmed = false;
    mPresent = false;
    mOccurrences = 0;
    mClicks = 0;
    mNextAppealLoss = 0.0f;
    mNextTime = static_cast<float>(mDefinition ? mDefinition->mMinDelay : 0) + GetGameEngine().GetClock().GetGameTime();
}

void CLevelSkunk::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    CLevel* level = CGameEngine::GetLevel();
    if (!mDefinition || !level)
        return;
    const float now = clock.GetGameTime();
    const float minDelay = static_cast<float>(mDefinition->mMinDelay);
    if (mPresent) {
        // With no appeal left the due time stands still, so once it has passed, the next point the
        // level gains is eaten on the following update.
        if (now >= mNextAppealLoss && level->mAppeal > 0) {
            level->RemoveAppeal(1);
            mNextAppealLoss = now + kAppealLossInterval;
            changes.mFlags |= CGameEngineChanges::kAppealLost;
            changes.mAppealLost = 1;
        }
        // Pushed ahead on every update of the visit, so the minimum delay starts to run only when
        // the skunk has gone.
        mNextTime = now + minDelay;
        return;
    }
    if (!mArmed || mOccurrences >= mDefinition->mMaxOccurrences || now <= mNextTime)
        return;
    // The probability is a percentage: at 30 a draw of 0.25 brings the skunk, a draw of 0.4 does
    // not. With too little appeal no number is drawn.
    if (level->mAppeal >= mDefinition->mMinAppeal &&
        mDefinition->mProbability > GetGameEngine().GetRandom().RandomFloat() * 100.0) {
        ++mOccurrences;
        mPresent = true;
        mNextTime = now + minDelay;
        mNextAppealLoss = now + kFirstAppealLoss;
        changes.mFlags |= CGameEngineChanges::kSkunkArrived;
    } else {
        // A failed check also costs a full delay; without it the draw would be repeated on every
        // update.
        mNextTime = now + minDelay;
    }
}

void CLevelSkunk::Shoo()
{
    if (++mClicks < 2)
        return;
    mClicks = 0;
    mPresent = false;
}

bool CLevelSkunk::Save(CSerializableBuffer& buffer)
{
    buffer.WriteFields(mPresent, mArmed, mNextTime, mOccurrences, mClicks, mNextAppealLoss);
    return CommitRecord(buffer, "skunk");
}

bool CLevelSkunk::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "skunk") ||
        !buffer.ReadFields(mPresent, mArmed, mNextTime, mOccurrences, mClicks, mNextAppealLoss))
        return false;
    mDefinition = Definition();
    return true;
}

} // namespace engine
