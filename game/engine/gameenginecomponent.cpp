// Every engine object is a component.
#include "game/engine/gameenginecomponent.h"

#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

namespace {

// Looks the profile up afresh on every call, so a record follows whichever profile is current
// then; -1 means there is none.
int CurrentRow()
{
    const CProfile* profile = GetGameEngine().GetProfiles().GetCurrentProfile();
    return profile ? profile->GetRow() : -1;
}

} // namespace

bool CGameEngineComponent::CommitRecord(CSerializableBuffer& buffer, const char* key)
{
    const int row = CurrentRow();
    // The buffer is cleared here too, so the caller cannot retry with the same contents.
    if (row < 0) {
        buffer.Clear();
        return false;
    }
    return buffer.Commit(key, row);
}

bool CGameEngineComponent::FetchRecord(CSerializableBuffer& buffer, const char* key)
{
    const int row = CurrentRow();
    // Clearing keeps earlier contents from passing for the record.
    if (row < 0) {
        buffer.Clear();
        return false;
    }
    return buffer.Fetch(key, row);
}

} // namespace engine
