// The burglar.
#include "game/engine/levelburglar.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

#include <vector>

namespace engine {

namespace {

// Lets a burglar try, at spaced moments, to take material from the stock. Reset sets the first
// moment; Update waits for it, draws against the probability and calls Steal, which picks the
// goods and reports the theft as a pending effect. The definition belongs to the level data, so it
// is looked up again instead of being saved, and it is null when there is no level data.
const core::CLevelBurglar* Definition()
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    return data ? &data->mBurglar : nullptr;
}

} // namespace

void CLevelBurglar::Reset()
{
    mDefinition = Definition();
    mThefts = 0;
    mNextTime = static_cast<float>(mDefinition ? mDefinition->mMinDelay : 0) + GetGameEngine().GetClock().GetGameTime();
}

void CLevelBurglar::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    const CLevel* level = CGameEngine::GetLevel();
    const float now = clock.GetGameTime();
    // While the warehouse is guarded mNextTime stays as it is, so an overdue check happens in the
    // first frame after the guard ends.
    if (!mDefinition || !level || level->mMaterials.mGuard || mThefts >= mDefinition->mMaxOccurrences ||
        now <= mNextTime)
        return;
    // Moved on before the draw, so a failed attempt also costs the full delay.
    mNextTime = now + static_cast<float>(mDefinition->mMinDelay);
    // The probability is a percentage: with 25, a draw of 0.2 gives 20 and he tries, while 0.3
    // gives 30 and he does not.
    if (mDefinition->mProbability >= GetGameEngine().GetRandom().RandomFloat() * 100.0 && Steal(changes))
        ++mThefts;
}

bool CLevelBurglar::Steal(CGameEngineChanges& changes)
{
    CLevel* level = CGameEngine::GetLevel();
    CMaterialManager& materials = level->mMaterials;
    if (!materials.IsEnabled())
        return false;
    std::vector<const CMaterial*> candidates;
    for (int slot = 0; slot < materials.mCount; ++slot) {
        const CMaterial& material = materials.mMaterials[slot];
        if (material.mStock > 0 && material.GetId() != core::MakeId(kUntouchable))
            candidates.push_back(&material);
    }
    if (candidates.empty())
        return false;
    TRandom& random = GetGameEngine().GetRandom();
    const int units = random.RandomRange(mDefinition->mMinUnits, mDefinition->mMaxUnits);
    // The fraction is cut off to get an index: with 3 candidates, a draw of 0.7 gives 2.1 and so
    // the third one.
    const double pick = random.RandomReal53() * static_cast<double>(candidates.size());
    const CMaterial* stolen = candidates[static_cast<size_t>(pick)];
    // With every pending slot taken the theft could never be shown or
    // applied, so it does not happen.
    CLevelCommitable* theft = level->mCommitables.Acquire();
    if (!theft)
        return false;
    theft->Init(CLevelCommitable::kMaterialTaken, units, stolen->GetId(), nullptr, nullptr);
    changes.mFlags |= CGameEngineChanges::kTheft;
    changes.mNewCommitables.push_back(theft);
    return true;
}

bool CLevelBurglar::Save(CSerializableBuffer& buffer)
{
    buffer.WriteFields(mNextTime, mThefts);
    return CommitRecord(buffer, "burglar");
}

bool CLevelBurglar::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "burglar") || !buffer.ReadFields(mNextTime, mThefts))
        return false;
    mDefinition = Definition();
    return true;
}

} // namespace engine
