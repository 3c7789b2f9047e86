// Small records that many definitions share.
#include "game/core/description.h"

#include "game/core/core.h"

namespace core {

// Fills two shared records from the attributes of one element. The parser is asked for each
// attribute even after an earlier one has failed, so one pass covers them all.
bool CDescription::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mDescription[0] = 0;
    mPlural[0] = 0;
    const bool result = parser.ReadText(file, element, "description", 0, kMaxText, mDescription);
    parser.ReadText(file, element, "plural", 0, kMaxText, mPlural);
    return result;
}

bool CCost::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mAmount = 0;
    mMaterial = nullptr;
    mWorker = nullptr;
    uint32_t type = 0;
    bool result = parser.ReadId(file, element, "type", 1, type);
    result = parser.IsKnownResource(type) && result;
    // The records stay owned by the game data. Without it both pointers remain null, as they do
    // for coins.
    if (const CCore* core = parser.GetCore()) {
        mMaterial = core->FindMaterial(type);
        if (!mMaterial)
            mWorker = core->FindWorker(type);
    }
    result = parser.ReadInt(file, element, "amount", 0, 100, mAmount) && result;
    return result;
}

} // namespace core
