#pragma once
// The engine's tutorial manager: filters every game event through the
// running tutorial, which may refuse the action, and tells the screens once
// a frame that a step started or the tutorial ended. Without a tutorial
// running it allows everything and raises nothing.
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
class CTutorial;

// One step of a tutorial: what the player is asked to do next.
class CTutorialStep {
public:
    virtual ~CTutorialStep() = default;

    // The tutorial the step was added to.
    CTutorial* mTutorial = nullptr;
};

// A tutorial: its steps in the order the player takes them.
class CTutorial {
public:
    // Room for that many steps.
    explicit CTutorial(int stepCount);

    // Appends the step (owned from now on) and makes this tutorial its
    // owner; a step beyond the room given is dropped.
    void AddStep(std::unique_ptr<CTutorialStep> step);

    int GetStepCount() const { return static_cast<int>(mSteps.size()); }

    // Its place in the manager.
    int32_t mNumber = -1;

private:
    int32_t mCapacity;
    std::vector<std::unique_ptr<CTutorialStep>> mSteps;
};

class CTutorialManager : public CGameEngineComponent {
public:
    static constexpr int kMaxTutorials = 4;

    CTutorialManager();
    ~CTutorialManager() override;

    // Appends the tutorial (owned from now on) and tells it its place; a
    // fifth one is dropped.
    void AddTutorial(std::unique_ptr<CTutorial> tutorial);
    int GetTutorialCount() const { return mCount; }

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
    std::unique_ptr<CTutorial> mTutorials[kMaxTutorials];
    bool mEnabled = true;
};

} // namespace engine
