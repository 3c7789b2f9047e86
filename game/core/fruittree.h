#pragma once
// Fruit trees stand on the level map and feed the fruit mini-game; their
// one step is the harvesting work.
#include "game/core/obstacle.h"

namespace core {

class CFruitTree {
public:
    virtual ~CFruitTree() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mId = 0;
    int32_t mType = 0;
    CDescription mDescription;
    CFruitTreeStep mStep;
    int32_t mInitialCost = 0;
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mRegistrationX = 0;
    int32_t mRegistrationY = 0;
    // The extent of every frame of the definition's animations around
    // the registration point; the asset manager fills it in.
    TRect mImageRect{0, 0, 0, 0};
};

class CFruitTreeContainer : public CCoreContainer<CFruitTree, 20> {
public:
    CFruitTreeContainer() : CCoreContainer("fruittrees", "fruittree") {}
};

} // namespace core
