// The part of the level view's state that survives a resume.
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
    buffer.WriteFields(mBuildTab, mConstructionMode, mLevelId, mStructureType);
    return CommitRecord(buffer, "uistate");
}

bool CUiState::Load(CSerializableBuffer& buffer)
{
    return FetchRecord(buffer, "uistate") &&
           buffer.ReadFields(mBuildTab, mConstructionMode, mLevelId, mStructureType);
}

} // namespace engine
