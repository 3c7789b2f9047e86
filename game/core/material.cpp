// The materials that can be bought, stored and processed, and a level's
// starting stock of one.
#include "game/core/material.h"

namespace core {

// Parse does not set these flags, so they have to be in place before the first load.
CMaterial::CMaterial()
{
    mImages.mRequired = false;
    mImages.mStrict = false;
    mAnimations.mRequired = false;
    mAnimations.mStrict = false;
}

// Reads on after a failure so that one bad field does not hide the rest. A missing "info" or
// "cost" fails the material and leaves that member as it was, while the images are still read.
bool CMaterial::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mImages.Clear();
    mAnimations.Clear();
    bool result = parser.ReadId(file, element, "id", 4, mId);
    result = parser.ReadId(file, element, "type", 1, mType) && result;
    result = parser.ReadYesNo(file, element, "processed", mProcessed) && result;
    result = parser.ReadInt(file, element, "units_to_buy", 1, 100, mUnitsToBuy) && result;
    result = parser.ReadInt(file, element, "more_units_to_buy", 1, 100, mMoreUnitsToBuy) && result;
    TXmlNode* info = parser.FindFirstChild(element, "info");
    result = info && mDescription.Parse(file, info, parser) && result;
    TXmlNode* cost = parser.FindFirstChild(element, "cost");
    result = cost && mCost.Parse(file, cost, parser) && result;
    result = mImages.Parse(file, element, parser) && result;
    return result;
}

// The material must already be known to the parser, so the game's materials have to be read before
// a level's stock.
bool CMaterialTypeResume::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadId(file, element, "type", 1, mMaterial);
    result = parser.IsKnownMaterial(mMaterial) && result;
    result = parser.ReadInt(file, element, "initial_number", 1, 100, mInitialNumber) && result;
    mEngineValue = -1;
    return result;
}

} // namespace core
