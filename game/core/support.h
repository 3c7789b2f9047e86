#pragma once
// The estate's service buildings: camp settlement, warehouse, planning
// room, sculptor studio, gardener room, infirmary, security.
#include "game/core/structure.h"

namespace core {

class CSupport {
public:
    virtual ~CSupport() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    int32_t mType = 0;
    CDescription mDescription;
    CSupportStepContainer mSteps;
    int32_t mMonthReward = 0;
    int32_t mInitialCost = 0;
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mRegistrationX = 0;
    int32_t mRegistrationY = 0;
    // The extent of every frame of the definition's animations around
    // the registration point; the asset manager fills it in.
    TRect mImageRect{0, 0, 0, 0};
};

class CSupportContainer : public CCoreContainer<CSupport, 20> {
public:
    CSupportContainer() : CCoreContainer("supports", "support") {}
};

} // namespace core
