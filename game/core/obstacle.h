#pragma once
// Obstacles stand on the level map and must be cleared before the ground
// can be built on; their one step is the clearing work.
#include "game/core/structure.h"

namespace core {

class CObstacle : public CPlaceableDefinition {
public:
    virtual ~CObstacle() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    CObstacleStep mStep;
};

class CObstacleContainer : public CCoreContainer<CObstacle, 20> {
public:
    CObstacleContainer() : CCoreContainer("obstacles", "obstacle") {}
};

// The parse shared by obstacles and fruit trees, which differ only in their
// type table and step class.
bool ParseSingleStepDefinition(const char* file, TXmlNode* element, CCoreParser& parser,
                               int32_t (*typeFromName)(const char*), CPlaceableDefinition& definition,
                               CStructureStep& step);

} // namespace core
