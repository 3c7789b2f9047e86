#pragma once
// The engine's tip manager: hands game events to the tips taking part in
// the level and turns their show and close requests into change bits. A tip
// never refuses an action.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gamemaster {
class GMEvent;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;

// One context tip: a hint the level shows when its situation arises.
class CTutorialTip {
public:
    virtual ~CTutorialTip() = default;
};

class CTutorialTipManager : public CGameEngineComponent {
public:
    static constexpr int kMaxTips = 21;

    CTutorialTipManager();
    ~CTutorialTipManager() override;

    // Appends the tip (owned from now on); one beyond the room is dropped.
    void AddTip(std::unique_ptr<CTutorialTip> tip);
    int GetTipCount() const { return mCount; }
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
    std::vector<std::unique_ptr<CTutorialTip>> mTips;
};

} // namespace engine
