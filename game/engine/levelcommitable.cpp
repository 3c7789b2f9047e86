// An effect of the rules that the screens show before it counts.
#include "game/engine/levelcommitable.h"

#include "game/core/level.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

// Holds one pending effect as plain values and turns it into a record and back. Init overwrites
// all five fields, so a reused slot keeps nothing of its last effect, and both Clear and Load go
// through it.
void CLevelCommitable::Init(int32_t type, int32_t value, uint32_t material, const core::CEvent* event,
                            CLevelMapStructure* structure)
{
    mType = type;
    mValue = value;
    mMaterial = material;
    mEvent = event;
    mStructure = structure;
}

void CLevelCommitable::Clear()
{
    Init(kMoney, 0, 0, nullptr, nullptr);
}

bool CLevelCommitable::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mType);
    buffer.WriteInt(mValue);
    buffer.WriteInt(static_cast<int32_t>(mMaterial));
    // 0 stands for no event, and Load reads it that way.
    buffer.WriteInt(static_cast<int32_t>(mEvent ? mEvent->mType : 0));
    return true;
}

bool CLevelCommitable::Load(CSerializableBuffer& buffer)
{
    // Read into locals first, so a short record or an unknown event leaves the object as it was.
    int32_t type, value, material, eventId;
    if (!buffer.ReadInt(type) || !buffer.ReadInt(value) || !buffer.ReadInt(material) || !buffer.ReadInt(eventId))
        return false;
    const core::CEvent* event = nullptr;
    if (eventId != 0) {
        const core::CLevel* data = CGameEngine::GetLevelData();
        event = data ? data->FindEvent(static_cast<uint32_t>(eventId)) : nullptr;
        if (!event)
            return false;
    }
    Init(type, value, static_cast<uint32_t>(material), event, nullptr);
    return true;
}

} // namespace engine
