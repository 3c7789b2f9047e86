#pragma once
// The engine's tutorial manager: filters every game event through the
// running tutorial's current step, which may refuse the action and advance
// the tutorial, and tells the screens once a frame that a step started or
// the tutorial ended. Without a tutorial running it allows everything and
// raises nothing.
#include "game/engine/gameenginecomponent.h"
#include "game/tutorials/gmtutorial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace gamemaster {
class GMEvent;
class GMManager;
}

namespace engine {

class CGameClock;
class CGameEngineChanges;
class CTutorial;
class CTutorialManager;

// The events every tutorial step lets through: the pointer entering a
// structure, a message-box button, the upgrades panel closing, workers sent
// and a structure placed.
bool IsTutorialNeutralEvent(const gamemaster::GMEvent& event);
// The events of the player's own clicks and keys: a button pressed, workers
// picked up, taken back or hired, a material bought. One that a step
// refuses is told on screen.
bool IsPlayerInputEvent(const gamemaster::GMEvent& event);

// One step of a tutorial: what the player is asked to do next. Its record
// in the checkpoint is its id and flags.
class CTutorialStep : public gamemaster::GMTutorial, public CGameEngineComponent {
public:
    explicit CTutorialStep(int32_t id) : GMTutorial(id) {}

    // Runs when the manager starts the step.
    virtual void OnStart() {}
    // What the step leads the player to has been done already, ahead of
    // the step: the manager moves on from it.
    virtual bool IsAimReached() const { return false; }

    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    // Records the step's answer to the event being dispatched.
    void SetEventResult(bool allowed, bool notify);
    // Moves the tutorial to its next step, which starts at the next update.
    void Advance();
    // The step the running tutorial stands at.
    bool IsCurrent() const;

    // The tutorial the step was added to.
    CTutorial* mTutorial = nullptr;
};

// A tutorial: its steps in the order the player takes them, and where the
// player is.
class CTutorial : public CGameEngineComponent {
public:
    // Room for that many steps.
    explicit CTutorial(int32_t capacity);
    ~CTutorial() override;

    // Appends the step (owned from now on) and makes this tutorial its
    // owner; a step beyond the room given is dropped.
    void AddStep(std::unique_ptr<CTutorialStep> step);
    int GetStepCount() const { return static_cast<int>(mSteps.size()); }
    CTutorialStep* GetStep(int index) const;
    void StartStep(int index);
    // Hands the event to the game master and reports the current step's
    // answer.
    void DispatchEvent(const gamemaster::GMEvent& event, bool& allowed, bool& notify);

    // Its fields, then its steps' records; true when every step saved.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool mFinished = false;
    bool mAllowed = false;
    bool mNotify = false;
    int32_t mIndex = 0;
    // Its place in the manager.
    int32_t mNumber = 0;
    int32_t mCapacity;
    // The manager it was added to.
    CTutorialManager* mManager = nullptr;

private:
    std::vector<std::unique_ptr<CTutorialStep>> mSteps;
};

class CTutorialManager : public CGameEngineComponent {
public:
    static constexpr int kMaxTutorials = 4;
    static constexpr uint32_t kGameMasterCapacity = 128;

    CTutorialManager();
    ~CTutorialManager() override;
    CTutorialManager(const CTutorialManager&) = delete;
    CTutorialManager& operator=(const CTutorialManager&) = delete;

    // Appends the tutorial (owned from now on) and tells it its place; a
    // fifth one is dropped.
    void AddTutorial(std::unique_ptr<CTutorial> tutorial);
    int GetTutorialCount() const { return mCount; }
    CTutorial* GetTutorial(int number) const;

    // Makes tutorial n current (-1, or a number without a tutorial, makes
    // none); its first step starts at the next update.
    void SelectTutorial(int number);
    // False vetoes the action; true when tutorials are off, none runs or it
    // has finished. A veto of the player's input is told at the next update.
    bool FilterEvent(const gamemaster::GMEvent& event);
    // Moves the tutorial on from the step whose event is being dispatched;
    // nothing while a notify is pending.
    void Advance(CTutorial& tutorial);
    // The current profile's "tutsenabled" (default 1).
    void ReadEnabledSetting();
    void Update(CGameEngineChanges& changes, const CGameClock& clock);

    // Record "tutorials". A load makes the next update do nothing; a record
    // that does not fit the tutorials built leaves everything as it was.
    bool Save(CSerializableBuffer& buffer) override;
    bool Load(CSerializableBuffer& buffer) override;

    bool IsEnabled() const { return mEnabled; }
    // A tutorial is current and has not finished.
    bool IsRunning() const { return mTutorial && !mTutorial->mFinished; }
    CTutorial* GetCurrentTutorial() const { return mTutorial; }
    int GetStepIndex() const { return mStepIndex; }
    // The step the manager has started in the running tutorial; null while
    // none runs or its first step waits for the next update.
    CTutorialStep* GetStartedStep() const { return IsRunning() ? mTutorial->GetStep(mStepIndex) : nullptr; }
    int GetTutorialNumber() const { return mTutorialNumber; }
    gamemaster::GMManager& GetGameMaster() const { return *mGameMaster; }

private:
    // A tutorial that has finished is current no more; its end is told at
    // the next update.
    void LetGoIfFinished();
    // Reads the record into the tutorials and their steps; false at the
    // first value that does not fit, with the steps possibly half loaded.
    bool ReadRecord(CSerializableBuffer& buffer);
    // The record without committing it; true when every step saved.
    bool WriteRecord(CSerializableBuffer& buffer);

    int32_t mStepIndex = -1;
    CTutorial* mTutorial = nullptr;
    int32_t mTutorialNumber = -1;
    bool mEnded = false;
    bool mNotifyPending = false;
    bool mHeldBack = false;
    bool mSkipUpdate = false;
    int32_t mCount = 0;
    std::unique_ptr<CTutorial> mTutorials[kMaxTutorials];
    bool mEnabled = true;
    std::unique_ptr<gamemaster::GMManager> mGameMaster;
};

} // namespace engine
