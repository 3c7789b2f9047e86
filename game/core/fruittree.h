#pragma once
// Fruit trees stand on the level map and feed the fruit mini-game; their
// one step is the harvesting work.
#include "game/core/obstacle.h"

namespace core {

class CFruitTree : public CPlaceableDefinition {
public:
    virtual ~CFruitTree() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    CFruitTreeStep mStep;
};

class CFruitTreeContainer : public CCoreContainer<CFruitTree, 20> {
public:
    CFruitTreeContainer() : CCoreContainer("fruittrees", "fruittree") {}
};

} // namespace core
