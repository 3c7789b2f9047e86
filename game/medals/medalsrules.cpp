#include "game/medals/medalsrules.h"

#include "game/engine/gameengine.h"
#include "game/tutorials/customevent.h"

namespace medals {

namespace {

constexpr int kStructureMedals[3] = {3, 4, 5};
constexpr int kOrnamentMedals[3] = {6, 7, 8};
constexpr int kWealthMedals[3] = {9, 10, 11};
constexpr int kChateauMedal = 15;
constexpr int kBurglarMedal = 22;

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
    if (event.mCode == 1042) {
        const int slapped = RaiseCounter(*profile, "bslapped");
        if (slapped >= Parameter(kBurglarMedal) && !profile->HasMedal(kBurglarMedal))
            Award(*profile, kBurglarMedal);
    }
}

void CMedalsRules::Award(engine::CProfile& profile, int medal)
{
    profile.SetMedal(medal, true);
    AwardMedal(medal);
}

void CMedalsRules::AwardFirstReached(engine::CProfile& profile, const int (&medals)[3], int count)
{
    for (const int medal : medals) {
        if (Parameter(medal) <= count && !profile.HasMedal(medal)) {
            Award(profile, medal);
            return;
        }
    }
}

int CMedalsRules::RaiseCounter(engine::CProfile& profile, const char* key)
{
    const int count = profile.GetInt(key, 0) + 1;
    profile.SetInt(key, count);
    return count;
}

} // namespace medals
