// Fruit trees stand on the level map and feed the fruit mini-game.
#include "game/core/fruittree.h"

namespace core {

bool CFruitTree::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    return ParseSingleStepDefinition(file, element, parser, FruitTreeTypeFromName, *this, mStep);
}

} // namespace core
