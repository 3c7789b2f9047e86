// What every definition the level map places carries.
#include "game/core/placeabledefinition.h"

#include "game/core/coreparser.h"

namespace core {

// Each read stands to the left of the && so it runs whatever failed before it: with a bad sizex
// and a good sizey, mSizeY is still filled and the result is false.
bool CPlaceableDefinition::ParseFootprint(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "sizex", 1, 100, mSizeX);
    result = parser.ReadInt(file, element, "sizey", 1, 100, mSizeY) && result;
    result = parser.ReadInt(file, element, "regx", 1, 100, mRegistrationX) && result;
    result = parser.ReadInt(file, element, "regy", 1, 100, mRegistrationY) && result;
    return result;
}

bool CPlaceableDefinition::ParseIdentity(const char* file, TXmlNode* element, CCoreParser& parser,
                                         int32_t (*typeFromName)(const char*))
{
    bool result = parser.ReadId(file, element, "id", 4, mId);
    result = parser.ReadText(file, element, "type", 1, 100) && result;
    // The name sits in the parser's scratch buffer, so the lookup has to follow the type read
    // directly, before the footprint is read.
    mType = typeFromName(parser.GetScratch());
    result = mType != 0 && result;
    return ParseFootprint(file, element, parser) && result;
}

} // namespace core
