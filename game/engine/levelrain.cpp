// Rain over the level.
#include "game/engine/levelrain.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

namespace {

const core::CLevelRain* Definition()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    return data ? &data->mRain : nullptr;
}

} // namespace

// Marking the drops unused is enough to clear them; their other values stay.
void CLevelRain::Reset()
{
    mDefinition = Definition();
    mRaining = false;
    mOccurrences = 0;
    mNextTime = static_cast<float>(mDefinition ? mDefinition->mMinDelay : 0) + GetGameEngine().GetClock().GetGameTime();
    mViewValue1 = 0.0f;
    mViewValue2 = 0.0f;
    for (TDrop& drop : mDrops)
        drop.mInUse = false;
}

void CLevelRain::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (!mDefinition)
        return;
    const float now = clock.GetGameTime();
    // mNextTime holds both moments. Rain beginning at 100 with a duration of 20 and a delay of 30
    // sets it to 150, so the rain stops at 150 - 30 = 120 and the next check comes after 150.
    if (mRaining && now >= mNextTime - static_cast<float>(mDefinition->mMinDelay)) {
        mRaining = false;
        mViewValue1 = 0.0f;
        mViewValue2 = 0.0f;
        changes.mFlags |= CGameEngineChanges::kRainStopped;
    }
    // Comes after the stop test, so the last permitted rain still ends.
    if (mOccurrences >= mDefinition->mMaxOccurrences || now <= mNextTime)
        return;
    TRandom& random = GetGameEngine().GetRandom();
    // The comparison is strict, so a probability of 0 does not start rain even on a draw of 0.
    if (mDefinition->mProbability > random.RandomFloat() * 100.0) {
        ++mOccurrences;
        mRaining = true;
        const int duration = random.RandomRange(mDefinition->mMinDuration, mDefinition->mMaxDuration);
        mNextTime = now + static_cast<float>(mDefinition->mMinDelay + duration);
        changes.mFlags |= CGameEngineChanges::kRainBegan;
    } else {
        mNextTime = now + static_cast<float>(mDefinition->mMinDelay);
    }
}

// The drops are left out of the record. Load must read the fields in this same order.
bool CLevelRain::Save(CSerializableBuffer& buffer)
{
    buffer.WriteFields(mRaining, mNextTime, mOccurrences, mViewValue1, mViewValue2);
    return CommitRecord(buffer, "rain");
}

bool CLevelRain::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "rain") ||
        !buffer.ReadFields(mRaining, mNextTime, mOccurrences, mViewValue1, mViewValue2))
        return false;
    mDefinition = Definition();
    return true;
}

} // namespace engine
