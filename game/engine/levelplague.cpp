// The plague.
#include "game/engine/levelplague.h"

#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

#include <vector>

namespace engine {

namespace {

const core::CLevelPlague* Definition()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    return data ? &data->mPlague : nullptr;
}

} // namespace

// The definition is taken first because the delay comes from it. Without one the plague stays
// idle, as Update returns at once.
void CLevelPlague::Reset()
{
    mDefinition = Definition();
    mOccurrences = 0;
    mStopped = false;
    mNextTime = static_cast<float>(mDefinition ? mDefinition->mMinDelay : 0) + GetGameEngine().GetClock().GetGameTime();
}

void CLevelPlague::Update(CGameEngineChanges&, const CGameClock& clock)
{
    const float now = clock.GetGameTime();
    if (!mDefinition || mStopped || mOccurrences >= mDefinition->mMaxOccurrences || now <= mNextTime)
        return;
    // Set before the draw, so a check that fails also waits the full delay: at 100 with a delay of
    // 60 the next is due after 160.
    mNextTime = now + static_cast<float>(mDefinition->mMinDelay);
    // The probability is a percentage: at 30, a draw of 0.25 becomes 25 and strikes.
    if (mDefinition->mProbability >= GetGameEngine().GetRandom().RandomFloat() * 100.0) {
        ++mOccurrences;
        Strike();
    }
}

void CLevelPlague::Strike()
{
    CLevel* level = CGameEngine::GetLevel();
    if (!level)
        return;
    CWorkerManager& workers = level->mWorkers;
    std::vector<uint32_t> candidates;
    for (int type = 0; type < CWorkerManager::kTypeCount; ++type) {
        const CWorkerTypeResume& resume = workers.mTypes[type];
        if (resume.mHiredCount > 0 && !resume.mSick)
            candidates.push_back(CWorkerManager::kTypeCodes[type]);
    }
    // Also keeps the index below from reaching into an empty list.
    if (candidates.empty())
        return;
    // Each kind has the same chance, however many workers it has. With 3 candidates, 0.7 gives
    // 2.1, which is cut to index 2.
    const double pick = GetGameEngine().GetRandom().RandomReal53() * static_cast<double>(candidates.size());
    workers.MakeSick(candidates[static_cast<size_t>(pick)]);
}

bool CLevelPlague::Save(CSerializableBuffer& buffer)
{
    buffer.WriteFields(mStopped, mNextTime, mOccurrences);
    return CommitRecord(buffer, "plague");
}

bool CLevelPlague::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "plague") || !buffer.ReadFields(mStopped, mNextTime, mOccurrences))
        return false;
    mDefinition = Definition();
    return true;
}

} // namespace engine
