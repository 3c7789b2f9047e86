// The engine's tutorial manager.
#include "game/tutorials/tutorialmanager.h"

#include "core/platform/log.h"
#include "game/engine/gameclock.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/gmevent.h"
#include "game/engine/serializablebuffer.h"
#include "game/tutorials/gmmanager.h"

#include <cstdlib>

namespace engine {

// A code not listed here, also one added later, counts as not neutral.
bool IsTutorialNeutralEvent(const gamemaster::GMEvent& event)
{
    switch (event.mCode) {
    case tutorials::kEventStructureEntered:
    case tutorials::kEventMessageBoxAnswered:
    case tutorials::kEventUpgradesClosing:
    case tutorials::kEventSendWorkers:
    case tutorials::kEventStructurePlaced:
        return true;
    default:
        return false;
    }
}

// Of the events a step refuses, only these make FilterEvent set mHeldBack and so bring up the
// panel's reminder; others are refused without a word.
bool IsPlayerInputEvent(const gamemaster::GMEvent& event)
{
    switch (event.mCode) {
    case tutorials::kEventButtonPressed:
    case tutorials::kEventPickUpWorkers:
    case tutorials::kEventHire:
    case tutorials::kEventBuyingMaterial:
    case tutorials::kEventTakeBackWorkers:
        return true;
    default:
        return false;
    }
}

bool CTutorialStep::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mId);
    buffer.WriteInt(mFlags);
    return true;
}

// The id has to match, so a record of a different step is turned down. The flags are taken over
// only after every check has passed.
bool CTutorialStep::Load(CSerializableBuffer& buffer)
{
    int32_t id, flags;
    if (!buffer.ReadInt(id) || !buffer.ReadInt(flags) || id != mId)
        return false;
    mFlags = flags;
    return true;
}

// Leaves the answer in the tutorial, where DispatchEvent picks it up after the game master
// returns. If it is called twice during one event, the last call counts.
void CTutorialStep::SetEventResult(bool allowed, bool notify)
{
    if (!mTutorial)
        return;
    mTutorial->mAllowed = allowed;
    mTutorial->mNotify = notify;
}

void CTutorialStep::Advance()
{
    if (mTutorial && mTutorial->mManager)
        mTutorial->mManager->Advance(*mTutorial);
}

// The mFinished test is needed because the index stays on the last step after the end.
bool CTutorialStep::IsCurrent() const
{
    return mTutorial && !mTutorial->mFinished && mTutorial->GetStep(mTutorial->mIndex) == this;
}

CTutorial::CTutorial(int32_t capacity) : mCapacity(capacity)
{
    mSteps.reserve(capacity > 0 ? static_cast<size_t>(capacity) : 0);
}

CTutorial::~CTutorial() = default;

// Takes ownership; a step beyond the capacity is destroyed, not stored. With a capacity of 0 or
// less no step fits. The order of the calls is the order of the steps.
void CTutorial::AddStep(std::unique_ptr<CTutorialStep> step)
{
    if (!step || GetStepCount() >= mCapacity)
        return;
    step->mTutorial = this;
    mSteps.push_back(std::move(step));
}

CTutorialStep* CTutorial::GetStep(int index) const
{
    return index >= 0 && index < GetStepCount() ? mSteps[static_cast<size_t>(index)].get() : nullptr;
}

void CTutorial::StartStep(int index)
{
    if (CTutorialStep* step = GetStep(index))
        step->OnStart();
}

// Refusal is the default: an event passes only if a step calls SetEventResult with true while the
// game master handles it. Both flags are cleared first so that the answer to the previous event
// does not carry over.
void CTutorial::DispatchEvent(const gamemaster::GMEvent& event, bool& allowed, bool& notify)
{
    mAllowed = false;
    mNotify = false;
    if (mManager)
        mManager->GetGameMaster().DispatchEvent(event);
    allowed = mAllowed;
    notify = mNotify;
}

bool CTutorial::Save(CSerializableBuffer& buffer)
{
    buffer.WriteBool(mFinished);
    buffer.WriteBool(mAllowed);
    buffer.WriteBool(mNotify);
    buffer.WriteInt(mIndex);
    buffer.WriteInt(mNumber);
    buffer.WriteInt(GetStepCount());
    bool saved = true;
    // Save stands before the && so that each step is written even after one has failed; otherwise
    // the record would be short.
    for (const auto& step : mSteps)
        saved = step->Save(buffer) && saved;
    return saved;
}

bool CTutorial::Load(CSerializableBuffer& buffer)
{
    bool finished, allowed, notify;
    int32_t index, number, count;
    if (!buffer.ReadBool(finished) || !buffer.ReadBool(allowed) || !buffer.ReadBool(notify) ||
        !buffer.ReadInt(index) || !buffer.ReadInt(number) || !buffer.ReadInt(count))
        return false;
    // With three steps the index may be 0 to 2; a tutorial without steps accepts only 0.
    const int lastIndex = count > 0 ? count - 1 : 0;
    if (count != GetStepCount() || index < 0 || index > lastIndex || number != mNumber)
        return false;
    for (const auto& step : mSteps) {
        if (!step->Load(buffer))
            return false;
    }
    mFinished = finished;
    mAllowed = allowed;
    mNotify = notify;
    mIndex = index;
    return true;
}

CTutorialManager::CTutorialManager()
{
    gamemaster::SetAllocator(&std::malloc, &std::free);
    mGameMaster.reset(new gamemaster::GMManager(kGameMasterCapacity));
}

CTutorialManager::~CTutorialManager()
{
    // The game master goes first; the steps then leave no list behind.
    mGameMaster.reset();
    for (auto& tutorial : mTutorials)
        tutorial.reset();
}

void CTutorialManager::AddTutorial(std::unique_ptr<CTutorial> tutorial)
{
    if (!tutorial || mCount >= kMaxTutorials)
        return;
    // The number is the slot in mTutorials; SelectTutorial finds the tutorial by it, and Load
    // checks it against the record.
    tutorial->mNumber = mCount;
    tutorial->mManager = this;
    mTutorials[mCount++] = std::move(tutorial);
}

CTutorial* CTutorialManager::GetTutorial(int number) const
{
    return number >= 0 && number < mCount ? mTutorials[number].get() : nullptr;
}

// An unknown number leaves no tutorial selected. Otherwise step 0 hears events from now on, while
// mStepIndex -1 tells the next Update that it still has to be started.
void CTutorialManager::SelectTutorial(int number)
{
    mTutorial = GetTutorial(number);
    mTutorialNumber = mTutorial ? number : -1;
    mEnded = false;
    mStepIndex = -1;
    mGameMaster->ClearCurrentStep();
    if (!mTutorial)
        return;
    mTutorial->mIndex = 0;
    mTutorial->mFinished = false;
    mGameMaster->SetCurrentStep(mTutorial->GetStep(0));
}

// Returns whether the event may go on; without a running tutorial everything may. The two flags
// are only added to here, so a later event before the next Update cannot wipe out an earlier one's
// report.
bool CTutorialManager::FilterEvent(const gamemaster::GMEvent& event)
{
    if (!mEnabled || !mTutorial || mTutorial->mFinished)
        return true;
    bool allowed = false;
    bool notify = false;
    mTutorial->DispatchEvent(event, allowed, notify);
    LetGoIfFinished();
    mNotifyPending = mNotifyPending || notify;
    mHeldBack = mHeldBack || (!allowed && IsPlayerInputEvent(event));
    return allowed;
}

// The caller makes sure that mTutorial is set. The end is only noted here, and a later Update
// reports it.
void CTutorialManager::LetGoIfFinished()
{
    if (!mTutorial->mFinished)
        return;
    // The number stays, so the level's results can tell the tutorial was
    // finished.
    mStepIndex = -1;
    mTutorial = nullptr;
    mEnded = true;
}

// Moves the tutorial's index but not mStepIndex; Update sees the difference and starts the step.
// An advance is dropped while a notice waits to be reported.
void CTutorialManager::Advance(CTutorial& tutorial)
{
    if (mNotifyPending)
        return;
    ++tutorial.mIndex;
    mGameMaster->ClearCurrentStep();
    if (tutorial.mIndex < tutorial.GetStepCount()) {
        mGameMaster->SetCurrentStep(tutorial.GetStep(tutorial.mIndex));
        return;
    }
    tutorial.mFinished = true;
    // After the last of three steps the index goes from 2 to 3 and back to 2. It stays valid for
    // Load, and the panel still finds the last step when it hides and has a pause to lift.
    tutorial.mIndex = tutorial.GetStepCount() - 1;
}

// Tutorials are on when there is no profile or the profile has no such setting.
void CTutorialManager::ReadEnabledSetting()
{
    const CProfile* profile = GetGameEngine().GetProfiles().GetCurrentProfile();
    mEnabled = (profile ? profile->GetInt("tutsenabled", 1) : 1) != 0;
}

void CTutorialManager::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return;
    }
    if (!mEnabled)
        return;
    // A notice is reported alone; a held-back input or an end noted meanwhile keeps its flag until
    // the next Update.
    if (mNotifyPending) {
        changes.mFlags |= CGameEngineChanges::kTutorialNotify;
        mNotifyPending = false;
        return;
    }
    if (mHeldBack) {
        mHeldBack = false;
        changes.mFlags |= CGameEngineChanges::kTutorialHeldBack;
    }
    if (mEnded) {
        mEnded = false;
        changes.mFlags |= CGameEngineChanges::kTutorialEnded;
    }
    if (!mTutorial || mTutorial->mFinished)
        return;
    mGameMaster->Update(clock.GetGameTime());
    // The first update after a selection only starts step 0; whether its aim is already reached is
    // asked from the next one on.
    if (mStepIndex == -1) {
        mStepIndex = 0;
        changes.mFlags |= CGameEngineChanges::kTutorialStepStarted;
        mTutorial->StartStep(0);
        return;
    }
    // A tutorial without steps comes here with 0 >= 0. Going on would use the null that GetStep
    // returns for it below.
    if (mStepIndex >= mTutorial->GetStepCount()) {
        changes.mFlags |= CGameEngineChanges::kTutorialEnded;
        return;
    }
    // Events may have advanced the index by more than one since the last update. From 1 to 3, only
    // step 3 is started and step 2 is passed over.
    if (mStepIndex < mTutorial->mIndex) {
        mStepIndex = mTutorial->mIndex;
        changes.mFlags |= CGameEngineChanges::kTutorialStepStarted;
        mTutorial->StartStep(mStepIndex);
    }
    // A player who did what a step asks before it came is not asked again:
    // the step counts as done, and so does each next one already done.
    while (mTutorial->GetStep(mStepIndex)->IsAimReached()) {
        Advance(*mTutorial);
        // The index is unchanged when Advance finished the last step or refused to move; without
        // this test the loop would not end.
        if (mStepIndex == mTutorial->mIndex)
            break;
        mStepIndex = mTutorial->mIndex;
        changes.mFlags |= CGameEngineChanges::kTutorialStepStarted;
        mTutorial->StartStep(mStepIndex);
    }
    // If the loop finished the tutorial, kTutorialEnded follows with the next Update, as mEnded
    // was already looked at above.
    LetGoIfFinished();
}

bool CTutorialManager::Save(CSerializableBuffer& buffer)
{
    const bool saved = WriteRecord(buffer);
    // CommitRecord stands first so that it runs even when a part failed to write; the result still
    // reports the failure.
    return CommitRecord(buffer, "tutorials") && saved;
}

// Load also uses this for its copy of the present state, so the order of the fields has to match
// ReadRecord exactly.
bool CTutorialManager::WriteRecord(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mStepIndex);
    buffer.WriteBool(mEnded);
    buffer.WriteBool(mNotifyPending);
    buffer.WriteInt(mTutorialNumber);
    buffer.WriteInt(mCount);
    buffer.WriteBool(mEnabled);
    bool saved = true;
    for (int number = 0; number < mCount; ++number)
        saved = mTutorials[number]->Save(buffer) && saved;
    return saved;
}

bool CTutorialManager::ReadRecord(CSerializableBuffer& buffer)
{
    int32_t stepIndex, tutorialNumber, count;
    bool ended, notifyPending, enabled;
    if (!buffer.ReadInt(stepIndex) || !buffer.ReadBool(ended) || !buffer.ReadBool(notifyPending) ||
        !buffer.ReadInt(tutorialNumber) || !buffer.ReadInt(count) || !buffer.ReadBool(enabled))
        return false;
    // The tutorials are built once at start-up; a record of another set
    // cannot be restored into them.
    if (count != mCount || tutorialNumber < -1 || tutorialNumber >= mCount)
        return false;
    CTutorial* current = GetTutorial(tutorialNumber);
    const int stepCount = current ? current->GetStepCount() : 0;
    // Without a tutorial only -1 fits; with three steps -1 to 2 do, where -1 means that the first
    // step was not yet started.
    if (stepIndex < -1 || stepIndex >= stepCount)
        return false;
    for (int number = 0; number < mCount; ++number) {
        if (!mTutorials[number]->Load(buffer))
            return false;
    }
    mStepIndex = stepIndex;
    mEnded = ended;
    mNotifyPending = notifyPending;
    mTutorialNumber = tutorialNumber;
    mEnabled = enabled;
    // A finished tutorial keeps its number, so the pointer is set again here although
    // LetGoIfFinished had cleared it. The mFinished tests in FilterEvent and Update keep it idle.
    mTutorial = current;
    return true;
}

bool CTutorialManager::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "tutorials"))
        return false;
    // A record that does not fit may stop after some tutorials and steps
    // took their values; they get back what they held before.
    CSerializableBuffer before("tutorials");
    // Has to be taken before ReadRecord, which changes steps as it goes along.
    WriteRecord(before);
    if (!ReadRecord(buffer)) {
        WriteLog("The tutorials' checkpoint record does not fit the tutorials built; it is ignored");
        before.Rewind();
        ReadRecord(before);
        return false;
    }
    // The step the tutorial stands at hears the events, as after a
    // selection or an advance, even when the record was saved before that
    // step was started.
    mGameMaster->ClearCurrentStep();
    if (mTutorial && !mTutorial->mFinished)
        mGameMaster->SetCurrentStep(mTutorial->GetStep(mTutorial->mIndex));
    // The first Update after a restore returns at once, so flags that came with the record are
    // reported one update later.
    mSkipUpdate = true;
    return true;
}

} // namespace engine
