// Obstacles stand on the level map and must be cleared before the ground can be
// built on.
#include "game/core/obstacle.h"

namespace core {

bool ParseSingleStepDefinition(const char* file, TXmlNode* element, CCoreParser& parser,
                               int32_t (*typeFromName)(const char*), uint32_t& id, int32_t& type,
                               CDescription& description, CStructureStep& step, int32_t& initialCost,
                               int32_t& sizeX, int32_t& sizeY, int32_t& registrationX, int32_t& registrationY)
{
    bool result = parser.ReadId(file, element, "id", 4, id);
    result = parser.ReadText(file, element, "type", 1, 100) && result;
    type = typeFromName(parser.GetScratch());
    result = type != 0 && result;
    result = ReadFootprint(file, element, parser, sizeX, sizeY, registrationX, registrationY) && result;
    TXmlNode* info = parser.FindFirstChild(element, "info");
    result = info && description.Parse(file, info, parser) && result;
    result = ReadChildCoins(file, element, "initial_cost", parser, initialCost) && result;
    // Only the first step counts: the definition has exactly one.
    TXmlNode* steps = parser.FindFirstChild(element, "steps");
    TXmlNode* first = parser.FindFirstChild(steps, "step");
    result = first && step.Parse(file, first, parser) && result;
    return result;
}

bool CObstacle::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    return ParseSingleStepDefinition(file, element, parser, ObstacleTypeFromName, mId, mType, mDescription, mStep,
                                     mInitialCost, mSizeX, mSizeY, mRegistrationX, mRegistrationY);
}

} // namespace core
