// Processing buildings turn one material into another.
#include "game/core/processing.h"

namespace core {

bool CProcessing::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    // Steps left by an earlier parse of the same object are dropped before anything is read.
    mSteps.Clear();
    bool result = ParseIdentity(file, element, parser, ProcessingTypeFromName);
    result = parser.ReadInt(file, element, "src_amount", 1, 100, mSourceAmount) && result;
    result = parser.ReadInt(file, element, "dst_amount", 1, 100, mProductAmount) && result;
    // The materials do not come from the file. Both are set to the constants on each parse, so
    // definitions differ only in their amounts.
    mSourceMaterial = kProcessingSourceMaterial;
    mProductMaterial = kProcessingProductMaterial;
    TXmlNode* info = parser.FindFirstChild(element, "info");
    // Without an info child the description is skipped and the parse fails, yet the children after
    // it are still read.
    result = info && mDescription.Parse(file, info, parser) && result;
    result = ReadChildCoins(file, element, "month_reward", parser, mMonthReward) && result;
    result = ReadChildCoins(file, element, "initial_cost", parser, mInitialCost) && result;
    result = mSteps.Parse(file, element, parser) && result;
    return result;
}

} // namespace core
