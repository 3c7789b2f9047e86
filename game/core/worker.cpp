// The kinds of workers the player can hire, and a level's offer of one.
#include "game/core/worker.h"

namespace core {

CWorker::CWorker()
{
    // Pictures and animations are optional for a worker: the groups may be absent, and a piece
    // whose file is missing is dropped instead of failing the definition. Parse relies on these
    // flags being set beforehand.
    mImages.mRequired = false;
    mImages.mStrict = false;
    mAnimations.mRequired = false;
    mAnimations.mStrict = false;
}

bool CWorker::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mImages.Clear();
    mAnimations.Clear();
    bool result = parser.ReadId(file, element, "id", 4, mId);
    result = parser.ReadId(file, element, "type", 1, mType) && result;
    TXmlNode* info = parser.FindFirstChild(element, "info");
    result = info && mDescription.Parse(file, info, parser) && result;
    TXmlNode* cost = parser.FindFirstChild(element, "cost");
    result = cost && mCost.Parse(file, cost, parser) && result;
    result = mImages.Parse(file, element, parser) && result;
    result = mAnimations.Parse(file, element, parser) && result;
    return result;
}

bool CWorkerTypeResume::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = parser.ReadId(file, element, "type", 1, mWorker);
    // A readable id is not enough: the parser must already know the worker when the offer is
    // parsed, so worker definitions have to come first.
    return parser.IsKnownWorker(mWorker) && result;
}

} // namespace core
