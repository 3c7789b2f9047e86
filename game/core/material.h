#pragma once
// The materials that can be bought, stored and processed, and a level's
// starting stock of one.
#include "game/core/asset.h"
#include "game/core/description.h"

namespace core {

class CMaterial {
public:
    CMaterial();
    virtual ~CMaterial() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    uint32_t mType = 0;
    CCost mCost;
    CDescription mDescription;
    int32_t mUnitsToBuy = 0;
    int32_t mMoreUnitsToBuy = 0;
    bool mProcessed = false;
    CImageContainer mImages;
    // Materials carry no animations; the list stays empty.
    CAnimationContainer mAnimations;
};

class CMaterialContainer : public CCoreContainer<CMaterial, 20> {
public:
    CMaterialContainer() : CCoreContainer("materials", "material") {}
};

class CMaterialTypeResume {
public:
    virtual ~CMaterialTypeResume() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mMaterial = 0;
    int32_t mInitialNumber = 0;
    // Left to the engine; every parse sets it to -1.
    int32_t mEngineValue = -1;
};

class CMaterialTypeResumeContainer : public CCoreContainer<CMaterialTypeResume, 20> {
public:
    CMaterialTypeResumeContainer() : CCoreContainer("materials", "material") {}
};

} // namespace core
