// Structure definitions (the buildings and ornaments that raise the estate's
// appeal) and the construction step record that every buildable or clearable
// definition shares.
#include "game/core/structure.h"

namespace core {

namespace {

// Group and category of a structure type; unknown types keep theirs.
void SetGroupAndCategory(int32_t type, int32_t& group, int32_t& category)
{
    // Group and category are separate numberings: type 15 gives 2 and 2, but type 10 gives group 4
    // with category 3. Type 19 has no case, so like 0 it changes neither.
    switch (type) {
    case 1: case 4: case 5: case 7: case 8: case 9: case 13:
        group = 1;
        category = 1;
        break;
    case 2: case 3: case 6: case 15: case 16:
        group = 2;
        category = 2;
        break;
    case 10: case 11: case 12: case 14:
        group = 4;
        category = 3;
        break;
    case 17: case 18: case 20: case 21: case 22: case 23: case 24: case 25: case 26: case 27: case 28:
        group = 5;
        category = 4;
        break;
    default:
        break;
    }
}

} // namespace

bool ReadChildCoins(const char* file, TXmlNode* element, const char* child, CCoreParser& parser, int32_t& coins)
{
    TXmlNode* node = parser.FindFirstChild(element, child);
    // A missing child leaves coins as it was, so the caller's field keeps its earlier value.
    if (!node)
        return false;
    return parser.ReadInt(file, node, "coins", 1, 100, coins);
}

CStructureStep::CStructureStep()
{
    // A step without a resource list is valid. The flag is set once here, and the parse relies on
    // it.
    mResources.mRequired = false;
}

bool CStructureStep::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    // The null pointers make ParseStep skip coins and workers, so a plain step is not failed for
    // lacking them.
    return ParseStep(file, element, parser, nullptr, nullptr);
}

bool CStructureStep::ParseStep(const char* file, TXmlNode* element, CCoreParser& parser, int32_t* coins,
                               int32_t* workers)
{
    mResources.Clear();
    bool result = parser.ReadFloat(file, element, "duration", 0, 10, mDuration);
    if (coins)
        result = parser.ReadInt(file, element, "coins", 0, 10, *coins) && result;
    if (workers)
        result = parser.ReadInt(file, element, "workers", 0, 10, *workers) && result;
    TXmlNode* info = parser.FindFirstChild(element, "info");
    // The info, anim and sound children are mandatory, and a missing one returns at once. What
    // follows it is then not read: without anim, for example, mSound keeps its old contents.
    if (!info)
        return false;
    result = mDescription.Parse(file, info, parser) && result;
    result = mResources.Parse(file, element, parser) && result;
    // A missing animation or sound file does not stop the step: the screens
    // fall back to their placeholders.
    TXmlNode* anim = parser.FindFirstChild(element, "anim");
    if (!anim)
        return false;
    // The return value is dropped on purpose here and for the sound below; only the absence of the
    // child itself fails the step.
    mAnimation.Parse(file, anim, parser);
    TXmlNode* sound = parser.FindFirstChild(element, "sound");
    if (!sound)
        return false;
    mSound.Parse(file, sound, parser);
    return result;
}

bool CSupportStep::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    // Passing the addresses of its own fields is what turns on the two extra reads, and both then
    // count towards the result.
    return ParseStep(file, element, parser, &mCoins, &mWorkers);
}

bool CStructureDamage::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = parser.ReadFloat(file, element, "duration", 0, 10, mDuration);
    // The resource list is parsed even when the duration failed, so the record is filled as far as
    // it can be.
    return mResources.Parse(file, element, parser) && result;
}

bool CStructureDemolish::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = parser.ReadFloat(file, element, "duration", 0, 10, mDuration);
    // Runs like the damage parse, but this container keeps its default of a required list, so
    // demolition without resources fails.
    return mResources.Parse(file, element, parser) && result;
}

bool CStructure::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mSteps.Clear();
    bool result = parser.ReadId(file, element, "id", 4, mId);
    result = parser.ReadText(file, element, "type", 1, 100) && result;
    mType = StructureTypeFromName(parser.GetScratch());
    // Needs mType from the line above. For a type without a case, group and category stay as they
    // were, which is 0 in a new record.
    SetGroupAndCategory(mType, mGroup, mCategory);
    result = parser.ReadInt(file, element, "appeal", 1, 100, mAppeal) && result;
    result = parser.ReadInt(file, element, "points", 1, 100, mPoints) && result;
    result = ParseFootprint(file, element, parser) && result;

    TXmlNode* info = parser.FindFirstChild(element, "info");
    result = info && mDescription.Parse(file, info, parser) && result;
    result = ReadChildCoins(file, element, "month_reward", parser, mMonthReward) && result;
    result = ReadChildCoins(file, element, "initial_cost", parser, mInitialCost) && result;
    TXmlNode* damage = parser.FindFirstChild(element, "damage");
    // A structure needs both a damage and a demolish child. Lacking either fails the parse, but
    // the remaining parts, steps included, are still read.
    result = damage && mDamage.Parse(file, damage, parser) && result;
    TXmlNode* demolish = parser.FindFirstChild(element, "demolish");
    result = demolish && mDemolish.Parse(file, demolish, parser) && result;

    result = mSteps.Parse(file, element, parser) && result;
    return result;
}

} // namespace core
