#pragma once
// Medals: the engine's manager hands every game event to the registered
// rules and reports the medals they awarded once per frame.
#include "game/engine/gameenginecomponent.h"

#include <vector>

namespace tutorials {
class CCustomEvent;
}

namespace engine {

class CGameEngineChanges;

// The base of the game's medal rules: it decides nothing, and collects the
// medals awarded since the last report.
class CMedalsRules : public CGameEngineComponent {
public:
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;
    virtual void OnEvent(const tutorials::CCustomEvent& event);
    virtual void AwardMedal(int medal);
    virtual void ResetRules();

    // Medal numbers, in award order.
    std::vector<int> mAwarded;
};

class CMedalManager : public CGameEngineComponent {
public:
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;
    virtual void OnEvent(const tutorials::CCustomEvent& event);

    // The rules stay registered for the program's life; null unregisters.
    void RegisterRules(CMedalsRules* rules) { mRules = rules; }
    CMedalsRules* GetRules() const { return mRules; }
    // Empties the rules' awarded list and resets them (level start).
    void Reset();
    // Reports the awarded medals with kMedalAwarded, in award order.
    void Update(CGameEngineChanges& changes);

private:
    CMedalsRules* mRules = nullptr;
};

} // namespace engine
