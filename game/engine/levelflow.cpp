// Whether the level view opens the level's briefing when it opens, and the
// pictures the briefing shows.
#include "game/engine/levelflow.h"

#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"

namespace engine {

const char* CLevelFlow::GetImageFile(uint32_t id) const
{
    const core::CLevel* data = CGameEngine::GetLevelData();
    const core::CImage* image = data ? data->mFlow.mImages.FindById(id) : nullptr;
    return image ? image->mFileName : "*Missing*";
}

bool CLevelFlow::Save(CSerializableBuffer& buffer)
{
    buffer.WriteBool(mShowFlow);
    return CommitRecord(buffer, "flow");
}

bool CLevelFlow::Load(CSerializableBuffer& buffer)
{
    return FetchRecord(buffer, "flow") && buffer.ReadFields(mShowFlow);
}

} // namespace engine
