#pragma once
// What every definition the level map places carries, whatever its kind:
// its identifier and type number, its description, its price, its
// footprint and the registration point and extent of its picture.
#include "core/platform/rect.h"
#include "game/core/description.h"

namespace core {

class CPlaceableDefinition {
public:
    // The "sizex", "sizey", "regx" and "regy" attributes.
    bool ParseFootprint(const char* file, TXmlNode* element, CCoreParser& parser);
    // The "id", the "type" name through the kind's name table, which fails
    // a name it does not know, and the footprint.
    bool ParseIdentity(const char* file, TXmlNode* element, CCoreParser& parser,
                       int32_t (*typeFromName)(const char*));

    uint32_t mId = 0;
    int32_t mType = 0;
    CDescription mDescription;
    int32_t mInitialCost = 0;
    int32_t mSizeX = 0;
    int32_t mSizeY = 0;
    int32_t mRegistrationX = 0;
    int32_t mRegistrationY = 0;
    // The extent of every frame of the definition's animations around
    // the registration point; the asset manager fills it in.
    TRect mImageRect{0, 0, 0, 0};
};

} // namespace core
