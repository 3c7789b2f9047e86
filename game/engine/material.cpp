// One material of the level's stock.
#include "game/engine/material.h"

#include "game/core/core.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

// Ties one stock slot to its definition in the game data. The pointer itself is not saved: Save
// writes the definition's id, and Load looks it up again. A material without a definition answers
// id 0 and "*Missing*" for its pictures.
const char* CMaterial::GetImageFile(uint32_t imageId) const
{
    const core::CImage* image = mDefinition ? mDefinition->mImages.FindById(imageId) : nullptr;
    return image ? image->mFileName : "*Missing*";
}

uint32_t CMaterial::GetId() const
{
    return mDefinition ? mDefinition->mId : 0;
}

bool CMaterial::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(static_cast<int32_t>(GetId()));
    buffer.WriteInt(mSlot);
    buffer.WriteInt(mStock);
    buffer.WriteInt(mReserved);
    buffer.WriteInt(mUnitPrice);
    return true;
}

bool CMaterial::Load(CSerializableBuffer& buffer)
{
    // All five values are read and checked before a member changes, so a failed load leaves the
    // material as it was. Without game data no id can be resolved, and the load fails.
    int32_t id, slot, stock, reserved, price;
    if (!buffer.ReadInt(id) || !buffer.ReadInt(slot) || !buffer.ReadInt(stock) || !buffer.ReadInt(reserved) ||
        !buffer.ReadInt(price))
        return false;
    const core::CCore* data = CGameEngine::GetCore();
    const core::CMaterial* definition = data ? data->FindMaterial(static_cast<uint32_t>(id)) : nullptr;
    if (!definition || stock < 0)
        return false;
    mDefinition = definition;
    mSlot = slot;
    mStock = stock;
    mReserved = reserved;
    mUnitPrice = price;
    return true;
}

} // namespace engine
