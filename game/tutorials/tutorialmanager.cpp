#include "game/tutorials/tutorialmanager.h"

#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

CTutorial::CTutorial(int stepCount) : mCapacity(stepCount)
{
    mSteps.reserve(stepCount > 0 ? static_cast<size_t>(stepCount) : 0);
}

void CTutorial::AddStep(std::unique_ptr<CTutorialStep> step)
{
    if (!step || GetStepCount() >= mCapacity)
        return;
    step->mTutorial = this;
    mSteps.push_back(std::move(step));
}

CTutorialManager::CTutorialManager() = default;

CTutorialManager::~CTutorialManager() = default;

void CTutorialManager::AddTutorial(std::unique_ptr<CTutorial> tutorial)
{
    if (!tutorial || mCount >= kMaxTutorials)
        return;
    tutorial->mNumber = mCount;
    mTutorials[mCount++] = std::move(tutorial);
}

void CTutorialManager::SelectTutorial(int number)
{
    const bool known = number >= 0 && number < mCount;
    mTutorialNumber = known ? number : -1;
    mTutorial = known ? mTutorials[number].get() : nullptr;
    mEnded = false;
    mStepIndex = -1;
}

bool CTutorialManager::FilterEvent(const gamemaster::GMEvent&)
{
    // Only the step of a running tutorial can refuse an action.
    return true;
}

void CTutorialManager::ReadEnabledSetting()
{
    const CProfile* profile = GetGameEngine().GetProfiles().GetCurrentProfile();
    mEnabled = (profile ? profile->GetInt("tutsenabled", 1) : 1) != 0;
}

void CTutorialManager::Update(CGameEngineChanges& changes, const CGameClock&)
{
    if (mSkipUpdate) {
        mSkipUpdate = false;
        return;
    }
    if (!mEnabled)
        return;
    if (mNotifyPending) {
        changes.mFlags |= CGameEngineChanges::kTutorialNotify;
        mNotifyPending = false;
        return;
    }
    if (mEnded) {
        mEnded = false;
        changes.mFlags |= CGameEngineChanges::kTutorialEnded;
    }
}

bool CTutorialManager::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mStepIndex);
    buffer.WriteBool(mEnded);
    buffer.WriteBool(mNotifyPending);
    buffer.WriteInt(mTutorialNumber);
    buffer.WriteInt(mCount);
    buffer.WriteBool(mEnabled);
    return CommitRecord(buffer, "tutorials");
}

bool CTutorialManager::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "tutorials"))
        return false;
    int32_t stepIndex, tutorialNumber, count;
    bool ended, notifyPending, enabled;
    if (!buffer.ReadInt(stepIndex) || !buffer.ReadBool(ended) || !buffer.ReadBool(notifyPending) ||
        !buffer.ReadInt(tutorialNumber) || !buffer.ReadInt(count) || !buffer.ReadBool(enabled))
        return false;
    // The tutorials are built once at start-up; a record of another set
    // cannot be restored into them.
    if (count != mCount || tutorialNumber < -1 || tutorialNumber >= mCount)
        return false;
    mStepIndex = stepIndex;
    mEnded = ended;
    mNotifyPending = notifyPending;
    mTutorialNumber = tutorialNumber;
    mEnabled = enabled;
    mTutorial = tutorialNumber >= 0 ? mTutorials[tutorialNumber].get() : nullptr;
    mSkipUpdate = true;
    return true;
}

} // namespace engine
