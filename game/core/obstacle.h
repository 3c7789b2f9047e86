#pragma once
// Obstacles stand on the level map and must be cleared before the ground
// can be built on; their one step is the clearing work.
#include "game/core/structure.h"

namespace core {

class CObstacle {
public:
    virtual ~CObstacle() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    int32_t mType = 0;
    CDescription mDescription;
    CObstacleStep mStep;
    int32_t mInitialCost = 0;
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mRegistrationX = 0;
    int32_t mRegistrationY = 0;
    // The extent of every frame of the definition's animations around
    // the registration point; the asset manager fills it in.
    TRect mImageRect{0, 0, 0, 0};
};

class CObstacleContainer : public CCoreContainer<CObstacle, 20> {
public:
    CObstacleContainer() : CCoreContainer("obstacles", "obstacle") {}
};

// The parse shared by obstacles and fruit trees, which differ only in their
// type table and step class.
bool ParseSingleStepDefinition(const char* file, TXmlNode* element, CCoreParser& parser,
                               int32_t (*typeFromName)(const char*), uint32_t& id, int32_t& type,
                               CDescription& description, CStructureStep& step, int32_t& initialCost,
                               int32_t& sizeX, int32_t& sizeY, int32_t& registrationX, int32_t& registrationY);

} // namespace core
