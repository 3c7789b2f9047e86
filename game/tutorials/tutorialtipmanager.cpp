// The engine's tip manager.
#include "game/tutorials/tutorialtipmanager.h"

#include "core/platform/log.h"
#include "game/engine/gameengine.h"
#include "game/engine/gameenginechanges.h"
#include "game/engine/gameevent.h"
#include "game/engine/gmevent.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

bool CTutorialTip::Save(CSerializableBuffer& buffer)
{
    // Load reads these fields back in this same order, so the two must change together;
    // GetRecordLength follows by itself because it measures through Save.
    buffer.WriteInt(mId);
    buffer.WriteBool(mShowRequested);
    buffer.WriteBool(mCloseRequested);
    buffer.WriteBool(mEnabled);
    buffer.WriteFloat(mTimeShown);
    buffer.WriteBool(mShownBefore);
    return true;
}

bool CTutorialTip::Load(CSerializableBuffer& buffer)
{
    // The chain stops at the first failed read, leaving the fields after it as they were.
    return buffer.ReadInt(mId) && buffer.ReadBool(mShowRequested) && buffer.ReadBool(mCloseRequested) &&
           buffer.ReadBool(mEnabled) && buffer.ReadFloat(mTimeShown) && buffer.ReadBool(mShownBefore);
}

void CTutorialTip::Reset()
{
    mShowRequested = false;
    mCloseRequested = false;
    mTimeShown = 0.0f;
    mShownBefore = false;
    // Refresh comes last so that an override can replace the values cleared above, as CGameTip
    // does when it takes mShownBefore from the profile. mEnabled is left alone.
    Refresh();
}

void CTutorialTip::Tick(CGameEngineChanges& changes, const CGameClock& clock)
{
    // The check runs first, so a request it makes is reported in this same tick.
    Update();
    if (mShowRequested) {
        mShowRequested = false;
        mCloseRequested = false;
        // Stamped when the request is reported, whenever the panel gets to it. Tips time their
        // next showing from it: tip 01 stamped at 50 asks again no sooner than 90.
        mTimeShown = clock.GetGameTime();
        changes.mFlags |= CGameEngineChanges::kTipShow;
        changes.mChangedTips.push_back(this);
    }
    if (mCloseRequested) {
        mShowRequested = false;
        mCloseRequested = false;
        changes.mFlags |= CGameEngineChanges::kTipClose;
        changes.mChangedTips.push_back(this);
    }
}

CTutorialTipManager::CTutorialTipManager() = default;

CTutorialTipManager::~CTutorialTipManager() = default;

void CTutorialTipManager::AddTip(std::unique_ptr<CTutorialTip> tip)
{
    if (!tip || mCount >= kMaxTips)
        return;
    // mCount moves in step with the list, which GetTip relies on for its bounds; null tips are
    // turned away above, so the loops need no check.
    mTips.push_back(std::move(tip));
    ++mCount;
}

CTutorialTip* CTutorialTipManager::GetTip(int index) const
{
    return index >= 0 && index < mCount ? mTips[static_cast<size_t>(index)].get() : nullptr;
}

CTutorialTip* CTutorialTipManager::FindTip(int32_t id) const
{
    for (const auto& tip : mTips) {
        if (tip->mId == id)
            return tip.get();
    }
    return nullptr;
}

void CTutorialTipManager::DisableAllTips()
{
    for (const auto& tip : mTips)
        tip->mEnabled = false;
}

bool CTutorialTipManager::DispatchEvent(const gamemaster::GMEvent& event)
{
    // The one event that reaches the tips while the player has them off.
    if (!mEnabled && event.mCode != tutorials::kEventNotAffordable)
        return true;
    // mEnabled on the manager is the player's switch; mEnabled on a tip says whether it takes
    // part.
    for (const auto& tip : mTips) {
        if (tip->mEnabled)
            tip->OnEvent(event);
    }
    return true;
}

void CTutorialTipManager::EnableTip(int32_t id, bool enabled)
{
    if (CTutorialTip* tip = FindTip(id))
        tip->mEnabled = enabled;
}

void CTutorialTipManager::SetTipShown(int32_t id, bool shown)
{
    if (CTutorialTip* tip = FindTip(id))
        tip->mShownBefore = shown;
}

void CTutorialTipManager::ReadEnabledSetting()
{
    const CProfile* profile = GetGameEngine().GetProfiles().GetCurrentProfile();
    // Without a profile the tips count as switched on.
    mEnabled = (profile ? profile->GetInt("tipsenabled", 1) : 1) != 0;
    ResetTips();
}

void CTutorialTipManager::ResetTips()
{
    for (const auto& tip : mTips)
        tip->Reset();
}

void CTutorialTipManager::Update(CGameEngineChanges& changes, const CGameClock& clock)
{
    for (const auto& tip : mTips) {
        // A request still pending on a tip that is switched off stays set until the tip is ticked
        // again or reset.
        if (tip->mEnabled)
            tip->Tick(changes, clock);
    }
}

int CTutorialTipManager::GetRecordLength()
{
    // Writes the same fields as Save into a throwaway buffer, so Load can compare lengths before
    // it changes anything.
    CSerializableBuffer scratch("tutorialtips");
    scratch.WriteInt(mCount);
    scratch.WriteBool(mEnabled);
    for (const auto& tip : mTips)
        tip->Save(scratch);
    return scratch.GetLength();
}

bool CTutorialTipManager::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mCount);
    buffer.WriteBool(mEnabled);
    bool saved = true;
    // The tip's Save stands before saved, so one failure does not keep the remaining tips from
    // being written.
    for (const auto& tip : mTips)
        saved = tip->Save(buffer) && saved;
    return CommitRecord(buffer, "tutorialtips") && saved;
}

bool CTutorialTipManager::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "tutorialtips"))
        return false;
    // Read into locals first, so a rejected record leaves mEnabled and the tips untouched.
    int32_t count = 0;
    bool enabled = false;
    if (buffer.GetLength() != GetRecordLength() || !buffer.ReadInt(count) || count != mCount ||
        !buffer.ReadBool(enabled)) {
        WriteLog("The tips' checkpoint record does not fit the tips built; it is ignored");
        return false;
    }
    mEnabled = enabled;
    bool loaded = true;
    for (const auto& tip : mTips)
        loaded = tip->Load(buffer) && loaded;
    return loaded;
}

} // namespace engine
