#include "game/engine/uistate.h"

#include "game/engine/serializablebuffer.h"

namespace engine {

void CUiState::Reset()
{
    mBuildTab = 0;
    mConstructionMode = false;
    mLevelId = 0;
}

bool CUiState::Save(CSerializableBuffer& buffer)
{
    buffer.WriteInt(mBuildTab);
    buffer.WriteBool(mConstructionMode);
    buffer.WriteInt(mLevelId);
    buffer.WriteInt(mStructureType);
    return CommitRecord(buffer, "uistate");
}

bool CUiState::Load(CSerializableBuffer& buffer)
{
    if (!FetchRecord(buffer, "uistate"))
        return false;
    int32_t tab, levelId, structureType;
    bool constructionMode;
    if (!buffer.ReadInt(tab) || !buffer.ReadBool(constructionMode) || !buffer.ReadInt(levelId) ||
        !buffer.ReadInt(structureType))
        return false;
    mBuildTab = tab;
    mConstructionMode = constructionMode;
    mLevelId = levelId;
    mStructureType = structureType;
    return true;
}

} // namespace engine
