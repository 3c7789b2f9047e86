// Obstacles stand on the level map and must be cleared before the ground can be
// built on.
#include "game/core/obstacle.h"

namespace core {

bool ParseSingleStepDefinition(const char* file, TXmlNode* element, CCoreParser& parser,
                               int32_t (*typeFromName)(const char*), CPlaceableDefinition& definition,
                               CStructureStep& step)
{
    bool result = definition.ParseIdentity(file, element, parser, typeFromName);
    TXmlNode* info = parser.FindFirstChild(element, "info");
    result = info && definition.mDescription.Parse(file, info, parser) && result;
    result = ReadChildCoins(file, element, "initial_cost", parser, definition.mInitialCost) && result;
    // Only the first step counts: the definition has exactly one.
    TXmlNode* steps = parser.FindFirstChild(element, "steps");
    TXmlNode* first = parser.FindFirstChild(steps, "step");
    result = first && step.Parse(file, first, parser) && result;
    return result;
}

bool CObstacle::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    return ParseSingleStepDefinition(file, element, parser, ObstacleTypeFromName, *this, mStep);
}

} // namespace core
