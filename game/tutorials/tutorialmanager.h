#pragma once
// The engine's tutorial manager: filters every game event through the
// running tutorial, which may refuse the action, and tells the screens once
// a frame that a step started or the tutorial ended. Without a tutorial
// running it allows everything and raises nothing.
#include "game/engine/gameenginecomponent.h"

#include <cstdint>

namespace gamemaster {
class GMEvent;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;
class CTutorial;

class CTutorialManager : public CGameEngineComponent {
public:
    static constexpr int kMaxTutorials = 4;

    // Makes tutorial n current (-1, or a number without a tutorial, makes
    // none); its first step starts at the next update.
    void SelectTutorial(int number);
    // False vetoes the action; true when tutorials are off or none runs.
    bool FilterEvent(const gamemaster::GMEvent& event);
    // The current profile's "tutsenabled" (default 1).
    void ReadEnabledSetting();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Record "tutorials"; a load makes the next update do nothing.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool IsEnabled() const { return mEnabled; }
    bool IsRunning() const { return mTutorial != nullptr; }

private:
    int32_t mStepIndex = -1;
    CTutorial* mTutorial = nullptr;
    int32_t mTutorialNumber = -1;
    bool mEnded = false;
    bool mNotifyPending = false;
    bool mSkipUpdate = false;
    int32_t mCount = 0;
    CTutorial* mTutorials[kMaxTutorials] = {};
    bool mEnabled = true;
};

} // namespace engine
