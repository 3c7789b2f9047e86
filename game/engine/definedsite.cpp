#include "game/engine/definedsite.h"

#include "game/core/fruittree.h"
#include "game/core/obstacle.h"
#include "game/core/processing.h"
#include "game/core/structure.h"
#include "game/core/support.h"
#include "game/engine/structure.h"

namespace engine {

template <class Base, class Definition>
bool CDefinedSite<Base, Definition>::IsKindOfType(int kind, int32_t type) const
{
    return this->GetKind() == kind && mDefinition && mDefinition->mType == type;
}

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

template <class Base, class Definition>
TRect CDefinedSite<Base, Definition>::GetImageRect() const
{
    return mDefinition ? mDefinition->mImageRect : TRect{0, 0, 0, 0};
}

template <class Base, class Definition>
const char* CDefinedSite<Base, Definition>::GetDefinitionLabel() const
{
    return mDefinition ? mDefinition->mDescription.mDescription : "";
}

template class CDefinedSite<CStructure, core::CStructure>;
template class CDefinedSite<CStructure, core::CSupport>;
template class CDefinedSite<CStructure, core::CProcessing>;
template class CDefinedSite<CStructure, core::CObstacle>;
template class CDefinedSite<CMapEntity, core::CFruitTree>;

} // namespace engine
