// The game's medal rules.
#include "game/medals/medalsrules.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameevent.h"
#include "game/engine/levelmapstructure.h"
#include "game/engine/structureholder.h"

namespace medals {

namespace {

// Turns game events into profile counters and medals. Finished buildings and punched burglars
// raise a counter first and compare the new value with the medals' parameters, while wealth is
// compared directly with the level's money. A medal the profile already holds is skipped, so
// repeated events do not award it twice. The order within each of these lists is the order in
// which its medals are tried.
constexpr int kStructureMedals[3] = {3, 4, 5};
constexpr int kOrnamentMedals[3] = {6, 7, 8};
constexpr int kWealthMedals[3] = {9, 10, 11};
constexpr int kChateauMedal = 15;
constexpr int kBurglarMedal = 22;
constexpr int32_t kOrnamentCategory = 4;
constexpr int32_t kChateauType = 1;

int Parameter(int medal)
{
    const core::CCore* data = engine::CGameEngine::GetCore();
    return data ? data->mMedals.GetParameter(medal) : -1;
}

} // namespace

void CMedalsRules::OnEvent(const tutorials::CCustomEvent& event)
{
    engine::CProfile* profile = engine::GetGameEngine().GetProfiles().GetCurrentProfile();
    if (!profile)
        return;
    if (event.mCode == tutorials::kEventStepFinished) {
        if (const engine::CStructure* building = engine::GetEventStructure(event))
            CountFinishedBuilding(*profile, *building);
    }
    if (event.mCode == tutorials::kEventBudgetChanged || event.mCode == tutorials::kEventLetterClosed) {
        if (const engine::CLevel* level = engine::CGameEngine::GetLevel())
            AwardFirstReached(*profile, kWealthMedals, level->mBudget.mMoney);
    }
    if (event.mCode == tutorials::kEventBurglarPunched) {
        const int slapped = RaiseCounter(*profile, "bslapped");
        if (slapped >= Parameter(kBurglarMedal) && !profile->HasMedal(kBurglarMedal))
            Award(*profile, kBurglarMedal);
    }
}

void CMedalsRules::CountFinishedBuilding(engine::CProfile& profile, const engine::CStructure& building)
{
    // A step can finish while the building is still incomplete; such events count for nothing.
    if (!building.IsComplete())
        return;
    const bool isStructure = building.IsKind(engine::CMapEntity::kStructure);
    if (isStructure)
        AwardFirstReached(profile, kStructureMedals, RaiseCounter(profile, "sbuilds"));
    // The cast is valid only because the kind was checked first.
    const core::CStructure* definition =
        isStructure ? static_cast<const engine::CLevelMapStructure&>(building).GetDefinition() : nullptr;
    // An ornament is a structure too, so it raises both counters.
    if (definition && definition->mCategory == kOrnamentCategory)
        AwardFirstReached(profile, kOrnamentMedals, RaiseCounter(profile, "obuilds"));
    if (building.IsStructureType(kChateauType) && !profile.HasMedal(kChateauMedal))
        Award(profile, kChateauMedal);
}

void CMedalsRules::Award(engine::CProfile& profile, int medal)
{
    profile.SetMedal(medal, true);
    AwardMedal(medal);
}

void CMedalsRules::AwardFirstReached(engine::CProfile& profile, const int (&medals)[3], int count)
{
    // With parameters 5, 10 and 20, a count of 12 and none held, this call awards the first medal
    // and the next event the second.
    for (const int medal : medals) {
        if (Parameter(medal) <= count && !profile.HasMedal(medal)) {
            Award(profile, medal);
            return;
        }
    }
}

int CMedalsRules::RaiseCounter(engine::CProfile& profile, const char* key)
{
    // A missing key reads as 0, so the first event makes 1.
    const int count = profile.GetInt(key, 0) + 1;
    profile.SetInt(key, count);
    return count;
}

} // namespace medals
