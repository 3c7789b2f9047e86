#pragma once
// The estate's service buildings: camp settlement, warehouse, planning
// room, sculptor studio, gardener room, infirmary, security.
#include "game/core/structure.h"

namespace core {

class CSupport : public CPlaceableDefinition {
public:
    virtual ~CSupport() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    CSupportStepContainer mSteps;
    int32_t mMonthReward = 0;
};

class CSupportContainer : public CCoreContainer<CSupport, 20> {
public:
    CSupportContainer() : CCoreContainer("supports", "support") {}
};

} // namespace core
