#pragma once
// The game's medal rules: counters kept in the current profile's row and
// the medals they earn, decided from the medal definitions' parameters.
// Registered with the engine's medal manager, which hands it every game
// event and reports what it awarded once per frame.
#include "game/engine/medalmanager.h"

namespace engine {
class CProfile;
class CStructure;
} // namespace engine

namespace medals {

class CMedalsRules : public engine::CMedalsRules {
public:
    void OnEvent(const tutorials::CCustomEvent& event) override;

private:
    // A building the player had built finished a phase: complete
    // structures and ornaments are counted, the chateau earns its medal.
    void CountFinishedBuilding(engine::CProfile& profile, const engine::CStructure& building);
    // Marks the medal held by the profile, then lists it for the report.
    void Award(engine::CProfile& profile, int medal);
    // Awards the first of the three medals whose parameter the count
    // reached and which the profile does not hold yet; at most one.
    void AwardFirstReached(engine::CProfile& profile, const int (&medals)[3], int count);
    // Raises the profile's counter by one, committed at once; the new count.
    static int RaiseCounter(engine::CProfile& profile, const char* key);
};

} // namespace medals
