#pragma once
// The engine's tip manager: hands game events to the tips taking part in
// the level and turns their show and close requests into change bits. A tip
// never refuses an action.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace gamemaster {
class GMEvent;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

class CTutorialTipManager : public CGameEngineComponent {
public:
    void DisableAllTips();
    // Always true.
    bool DispatchEvent(const gamemaster::GMEvent& event);
    void EnableTip(int id, bool enabled);
    // The current profile's "tipsenabled" (default 1).
    void ReadEnabledSetting();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Record "tutorialtips".
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool IsEnabled() const { return mEnabled; }

private:
    int32_t mCount = 0;
    bool mEnabled = true;
};

} // namespace engine
