#include "game/tutorials/tutorialtipmanager.h"

#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

CTutorialTipManager::CTutorialTipManager() = default;

CTutorialTipManager::~CTutorialTipManager() = default;

void CTutorialTipManager::AddTip(std::unique_ptr<CTutorialTip> tip)
{
    if (!tip || mCount >= kMaxTips)
        return;
    mTips.push_back(std::move(tip));
    ++mCount;
}

void CTutorialTipManager::DisableAllTips()
{
}

bool CTutorialTipManager::DispatchEvent(const gamemaster::GMEvent&)
{
    return true;
}

void CTutorialTipManager::EnableTip(int, bool)
{
}

void CTutorialTipManager::ReadEnabledSetting()
{
    const CProfile* profile = GetGameEngine().GetProfiles().GetCurrentProfile();
    mEnabled = (profile ? profile->GetInt("tipsenabled", 1) : 1) != 0;
}

void CTutorialTipManager::Update(CGameEngineChanges&, const CGameClock&)
{
}

bool CTutorialTipManager::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mCount);
    buffer.WriteBool(mEnabled);
    return CommitRecord(buffer, "tutorialtips");
}

bool CTutorialTipManager::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "tutorialtips"))
        return false;
    int32_t count;
    bool enabled;
    if (!buffer.ReadInt(count) || !buffer.ReadBool(enabled) || count != mCount)
        return false;
    mEnabled = enabled;
    return true;
}

} // namespace engine
