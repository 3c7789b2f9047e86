// The estate's service buildings.
#include "game/core/support.h"

namespace core {

bool CSupport::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mSteps.Clear();
    bool result = ParseIdentity(file, element, parser, SupportTypeFromName);
    TXmlNode* info = parser.FindFirstChild(element, "info");
    // The info child is required, but its absence does not stop the parse: reward, cost and steps
    // are read regardless, and the false result is carried through to the end.
    result = info && mDescription.Parse(file, info, parser) && result;
    result = ReadChildCoins(file, element, "month_reward", parser, mMonthReward) && result;
    result = ReadChildCoins(file, element, "initial_cost", parser, mInitialCost) && result;
    result = mSteps.Parse(file, element, parser) && result;
    return result;
}

} // namespace core
