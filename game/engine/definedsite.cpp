// A map entity built from a definition of the game data.
#include "game/engine/definedsite.h"

#include "game/core/fruittree.h"
#include "game/core/level.h"
#include "game/core/obstacle.h"
#include "game/core/processing.h"
#include "game/core/structure.h"
#include "game/core/support.h"
#include "game/engine/gameengine.h"
#include "game/engine/serializablebuffer.h"
#include "game/engine/structure.h"

namespace engine {

namespace {

// The level data's definition of each kind by id; the last argument only
// chooses the kind.
const core::CStructure* FindDefinition(const core::CLevel& data, uint32_t id, const core::CStructure*)
{
    // The unnamed last parameter is not read; its type alone picks the overload, which lets
    // ReadRecordStart call one name for all five kinds.
    return data.FindStructureById(id);
}

const core::CSupport* FindDefinition(const core::CLevel& data, uint32_t id, const core::CSupport*)
{
    return data.FindSupportById(id);
}

const core::CProcessing* FindDefinition(const core::CLevel& data, uint32_t id, const core::CProcessing*)
{
    return data.FindProcessingById(id);
}

const core::CObstacle* FindDefinition(const core::CLevel& data, uint32_t id, const core::CObstacle*)
{
    return data.FindObstacleById(id);
}

const core::CFruitTree* FindDefinition(const core::CLevel& data, uint32_t id, const core::CFruitTree*)
{
    return data.FindFruitTreeById(id);
}

} // namespace

// False without a definition, whatever the type. The base class is a template parameter, so its
// members are reached through "this" to be looked up when the template is instantiated.
template <class Base, class Definition>
bool CDefinedSite<Base, Definition>::IsKindOfType(int kind, int32_t type) const
{
    return this->GetKind() == kind && mDefinition && mDefinition->mType == type;
}

// Size, registration and picture rectangle all fall back to zeros without a definition, so a site
// can be asked for them before one is set.
template <class Base, class Definition>
float CDefinedSite<Base, Definition>::GetSizeX() const
{
    return mDefinition ? static_cast<float>(mDefinition->mSizeX) : 0.0f;
}

template <class Base, class Definition>
float CDefinedSite<Base, Definition>::GetSizeY() const
{
    return mDefinition ? static_cast<float>(mDefinition->mSizeY) : 0.0f;
}

template <class Base, class Definition>
int32_t CDefinedSite<Base, Definition>::GetRegX() const
{
    return mDefinition ? mDefinition->mRegistrationX : 0;
}

template <class Base, class Definition>
int32_t CDefinedSite<Base, Definition>::GetRegY() const
{
    return mDefinition ? mDefinition->mRegistrationY : 0;
}

// The asset manager fills the definition's rectangle when the level's assets are all loaded, so
// the result is meaningful only from then on.
template <class Base, class Definition>
TRect CDefinedSite<Base, Definition>::GetImageRect() const
{
    return mDefinition ? mDefinition->mImageRect : TRect{0, 0, 0, 0};
}

// Without a definition the answer is an empty text, not a null pointer.
template <class Base, class Definition>
const char* CDefinedSite<Base, Definition>::GetDefinitionLabel() const
{
    return mDefinition ? mDefinition->mDescription.mDescription : "";
}

// Writes the entity's own fields, then the definition id, then the level id; ReadRecordStart
// depends on this order. A missing definition is written as id 0.
template <class Base, class Definition>
void CDefinedSite<Base, Definition>::SaveRecordStart(CSerializableBuffer& buffer, uint32_t levelId)
{
    CMapEntity::Save(buffer);
    buffer.WriteInt(static_cast<int32_t>(mDefinition ? mDefinition->mId : 0));
    buffer.WriteInt(static_cast<int32_t>(levelId));
}

// The definition found is handed to the caller and not stored in the site.
template <class Base, class Definition>
bool CDefinedSite<Base, Definition>::ReadRecordStart(CSerializableBuffer& buffer, const Definition*& definition,
                                                     uint32_t& levelId)
{
    int32_t id = 0;
    int32_t level = 0;
    // Reading stops at the first failure, and both output arguments then keep their old values.
    if (!CMapEntity::Load(buffer) || !buffer.ReadInt(id) || !buffer.ReadInt(level))
        return false;
    const core::CLevel* data = CGameEngine::GetLevelData();
    // The pointer passed as last argument serves only for its type, so it may hold anything on
    // entry.
    definition = data ? FindDefinition(*data, static_cast<uint32_t>(id), definition) : nullptr;
    levelId = static_cast<uint32_t>(level);
    // An id that the current level data does not know makes the read fail, though the level id has
    // been handed out by then.
    return definition != nullptr;
}

// The member bodies are in this source file, so each combination in use must be instantiated here.
// A new kind needs a line here and its own FindDefinition overload above.
template class CDefinedSite<CStructure, core::CStructure>;
template class CDefinedSite<CStructure, core::CSupport>;
template class CDefinedSite<CStructure, core::CProcessing>;
template class CDefinedSite<CStructure, core::CObstacle>;
template class CDefinedSite<CMapEntity, core::CFruitTree>;

} // namespace engine
