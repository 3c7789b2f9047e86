// One level's data.
#include "game/core/level.h"

#include "game/core/core.h"

#include <cstdio>
#include <cstring>

namespace core {

// Builds one level from its XML tree in small steps and answers lookups on the result. Open
// empties the definition lists and keeps a pointer to the root, so the tree must outlive the steps
// that follow. ParseStep then does one numbered stage per call: header, background, definitions
// copied from the bound game data, workers with materials and events, map with objectives, and
// audio. The finders scan the level's own lists in order and return pointers into them, or null.
CLevel::CLevel() = default;

namespace {

// A minimum and maximum pair: negatives become 0, and a maximum below the
// minimum pulls the minimum down to it.
void NormalisePair(int32_t& minimum, int32_t& maximum)
{
    if (minimum < 0)
        minimum = 0;
    if (maximum < 0)
        maximum = 0;
    // Comes after both clamps, so the result is never negative: 7 and -2 become 7 and 0, then 0
    // and 0. A maximum that failed to read is also 0 and pulls the minimum down the same way.
    if (maximum < minimum)
        minimum = maximum;
}

// Every hazard starts with when and how often it may strike.
bool ReadHazardTiming(const char* file, TXmlNode* element, CCoreParser& parser, int32_t& probability,
                      int32_t& minDelay, int32_t& maxOccurrences)
{
    parser.AcceptElement(file, element);
    // The two numbers bound the length of the text, not the value: "250" is accepted because it
    // has three characters.
    bool result = parser.ReadInt(file, element, "probability", 1, 100, probability);
    // The read stands to the left of && so that it still runs after an earlier failure; the other
    // order would skip it and leave the field at its old value. The same pattern is used
    // throughout the file.
    result = parser.ReadInt(file, element, "min_delay", 1, 100, minDelay) && result;
    return parser.ReadInt(file, element, "max_occurrences", 1, 100, maxOccurrences) && result;
}

// Pairs the text of an event's "type" attribute with the code kept in the event.
struct TEventName {
    const char* mName;
    uint32_t mCode;
};

// CEvent::Parse compares names exactly, so a new kind of event needs a row here or it is read with
// type 0.
const TEventName kEventNames[] = {
    {"transport_costs", kEventTransportCosts},
    {"additional_taxes", kEventAdditionalTaxes},
    {"client_pleased", kEventClientPleased},
    {"city_contribution", kEventCityContribution},
};

// Returns the first match in list order. The pointer leads into the list itself, so it must not be
// kept across a change to that list.
template <typename Container>
const auto* FindByType(const Container& list, int32_t type)
{
    for (const auto& item : list) {
        if (item.mType == type)
            return &item;
    }
    // The deduced return type must be the same at both returns, and a bare nullptr would not match
    // &item. The list is not indexed here, because decltype does not evaluate its operand, so an
    // empty list is fine.
    return static_cast<decltype(&list[0])>(nullptr);
}

// The same search as FindByType, keyed on the number given to an object placed on the map.
template <typename Container>
const auto* FindByNumber(const Container& list, int32_t number)
{
    for (const auto& item : list) {
        if (item.mNumber == number)
            return &item;
    }
    return static_cast<decltype(&list[0])>(nullptr);
}

} // namespace

bool CLevelFlow::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    parser.AcceptElement(file, element);
    // The three texts sit in a child element, while the images are read from the flow element
    // itself. Without that child nothing else is read.
    TXmlNode* messages = parser.FindFirstChild(element, "messages");
    if (!messages)
        return false;
    bool result = parser.ReadText(file, messages, "message_start", 1, kMaxMessage, mStartMessage);
    result = parser.ReadText(file, messages, "message_win", 1, kMaxMessage, mWinMessage) && result;
    result = parser.ReadText(file, messages, "message_lose", 1, kMaxMessage, mLoseMessage) && result;
    result = mImages.Parse(file, element, parser) && result;
    return result;
}

// Both attributes are required in spite of the minimum length of 0, since the reader fails on an
// absent or empty one.
bool CTimer::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    parser.AcceptElement(file, element);
    bool result = parser.ReadInt(file, element, "month_duration", 0, 100, mMonthDuration);
    return parser.ReadInt(file, element, "last_month", 0, 100, mLastMonth) && result;
}

bool CBudget::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    parser.AcceptElement(file, element);
    bool result = parser.ReadInt(file, element, "noble_coins", 0, 100, mNobleCoins);
    return parser.ReadInt(file, element, "initial_coins", 0, 100, mInitialCoins) && result;
}

bool CLevelRain::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = ReadHazardTiming(file, element, parser, mProbability, mMinDelay, mMaxOccurrences);
    result = parser.ReadInt(file, element, "min_duration", 1, 100, mMinDuration) && result;
    result = parser.ReadInt(file, element, "max_duration", 1, 100, mMaxDuration) && result;
    // Done even when a read failed, so the stored pair is in order whatever the result.
    NormalisePair(mMinDuration, mMaxDuration);
    return result;
}

bool CLevelSkunk::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = ReadHazardTiming(file, element, parser, mProbability, mMinDelay, mMaxOccurrences);
    return parser.ReadInt(file, element, "min_appeal", 1, 100, mMinAppeal) && result;
}

bool CLevelPlague::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    return ReadHazardTiming(file, element, parser, mProbability, mMinDelay, mMaxOccurrences);
}

bool CLevelBurglar::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = ReadHazardTiming(file, element, parser, mProbability, mMinDelay, mMaxOccurrences);
    result = parser.ReadInt(file, element, "min_units", 1, 100, mMinUnits) && result;
    result = parser.ReadInt(file, element, "max_units", 1, 100, mMaxUnits) && result;
    NormalisePair(mMinUnits, mMaxUnits);
    return result;
}

// Has no probability or limit on occurrences, so it does not share ReadHazardTiming; a range of
// delays takes their place.
bool CLevelDamage::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    parser.AcceptElement(file, element);
    bool result = parser.ReadInt(file, element, "min_delay", 1, 100, mMinDelay);
    result = parser.ReadInt(file, element, "max_delay", 1, 100, mMaxDelay) && result;
    NormalisePair(mMinDelay, mMaxDelay);
    return result;
}

bool CEvent::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    parser.AcceptElement(file, element);
    if (!parser.ReadText(file, element, "type", 1, 100))
        return false;
    mType = 0;
    // The name must be matched before the next read, which overwrites the scratch text. An
    // unlisted name leaves the type at 0 without failing the parse, and FindEvent never returns
    // such an event.
    for (const TEventName& name : kEventNames) {
        if (std::strcmp(parser.GetScratch(), name.mName) == 0)
            mType = name.mCode;
    }
    bool result = parser.ReadInt(file, element, "probability", 1, 100, mProbability);
    result = parser.ReadInt(file, element, "min_delay", 1, 100, mMinDelay) && result;
    result = parser.ReadInt(file, element, "max_occurrences", 1, 100, mMaxOccurrences) && result;
    result = parser.ReadInt(file, element, "min_coins", 1, 100, mMinCoins) && result;
    result = parser.ReadInt(file, element, "max_coins", 1, 100, mMaxCoins) && result;
    NormalisePair(mMinCoins, mMaxCoins);
    result = parser.ReadText(file, element, "message", 1, kMaxText, mMessage) && result;
    result = parser.ReadText(file, element, "signature", 1, kMaxText, mSignature) && result;
    return result;
}

bool CLevelBackground::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    parser.AcceptElement(file, element);
    // Room for the 128 characters allowed below and the terminating zero.
    char base[129] = {};
    bool result = parser.ReadInt(file, element, "rows", 1, 100, mRows);
    result = parser.ReadInt(file, element, "cols", 1, 100, mColumns) && result;
    result = parser.ReadText(file, element, "img", 0, 128, base) && result;
    if (!result)
        return false;
    // The counts index mTiles in the loops below, so they must be checked against its limit first.
    if (mRows > kMaxTiles || mColumns > kMaxTiles)
        return false;
    for (int row = 1; row <= mRows; ++row) {
        for (int column = 1; column <= mColumns; ++column) {
            // The array is zero-based with the row first, while file names are one-based with the
            // column first. With "bg" as the base, row 1 and column 3 go to [0][2] as
            // "bg_3_1.jpg".
            char* tile = mTiles[row - 1][column - 1];
            std::snprintf(tile, kMaxName + 1, "%s_%d_%d.jpg", base, column, row);
            // Every tile is checked, so the log names each one missing.
            result = CCoreParser::IsExistingFile(tile) && result;
        }
    }
    return result;
}

bool CLevel::Open(const char* fileName, TXmlNode* root, CCoreParser& parser)
{
    // Stays false until ParseStep reaches its last stage.
    mLoaded = false;
    std::snprintf(mFileName, sizeof mFileName, "%s", fileName);
    mSupports.Clear();
    mProcessings.Clear();
    mStructures.Clear();
    mObstacles.Clear();
    mFruitTrees.Clear();
    mWorkers.Clear();
    mMaterials.Clear();
    mRoot = root;
    return parser.FindFirstChild(root, "level") != nullptr;
}

bool CLevel::ParseHeader(const char* file, TXmlNode* level, CCoreParser& parser)
{
    bool result = parser.ReadText(file, level, "name", 0, kMaxName, mName);
    result = parser.ReadInt(file, level, "royalsealofquality", 0, 100, mRoyalSealOfQuality) && result;
    // Returns false only when the element is missing. A record that is present but fails to parse
    // lowers the overall result and lets the following parts be read.
    const auto part = [&](const char* name, auto& record) {
        TXmlNode* child = parser.FindFirstChild(level, name);
        if (!child)
            return false;
        result = record.Parse(file, child, parser) && result;
        return true;
    };
    // The chain stops at the first missing element, so the parts after it are not parsed.
    if (!part("flow", mFlow) || !part("timer", mTimer) || !part("budget", mBudget) || !part("rain", mRain) ||
        !part("skunk", mSkunk) || !part("plague", mPlague) || !part("burglar", mBurglar) ||
        !part("damage", mDamage))
        return false;
    return result;
}

template <typename Container, typename Find>
bool CLevel::CopyDefinitions(const char* file, TXmlNode* level, CCoreParser& parser, Container& copies, Find find,
                             bool requireGroup)
{
    copies.Clear();
    const char* group = copies.GetGroupName();
    const char* item = copies.GetItemName();
    // An optional group may be left out, but a missing level element fails in either case.
    if (!parser.HasGroup(file, level, group, item))
        return !requireGroup && level != nullptr;
    bool result = true;
    for (TXmlNode* child : ChildrenNamed(parser.FindFirstChild(level, group), item)) {
        uint32_t id = 0;
        // The identifier must have exactly four characters. One that cannot be read or is not in
        // the game data gives null, which fails the step while the remaining items are still
        // copied.
        const auto* definition = parser.ReadId(file, child, "id", 4, id) ? find(id) : nullptr;
        result = definition && copies.Append(*definition) && result;
    }
    return result;
}

bool CLevel::ParseStep(CCoreParser& parser, int& step)
{
    // Advanced before the work, so a stage that fails is not repeated by the next call.
    const int current = step++;
    const char* file = mFileName;
    TXmlNode* level = parser.FindFirstChild(mRoot, "level");
    bool result = level != nullptr;
    const CCore* core = parser.GetCore();
    switch (current) {
    case 0:
        return ParseHeader(file, level, parser) && result;
    case 1: {
        TXmlNode* background = parser.FindFirstChild(level, "background");
        return background && mBackground.Parse(file, background, parser) && result;
    }
    case 2:
        // With no game data bound the lookup gives null, so each listed item fails instead of
        // being copied.
        return CopyDefinitions(file, level, parser, mSupports,
                               [core](uint32_t id) { return core ? core->FindSupport(id) : nullptr; }, true) &&
               result;
    case 3:
        return CopyDefinitions(file, level, parser, mProcessings,
                               [core](uint32_t id) { return core ? core->FindProcessing(id) : nullptr; }, true) &&
               result;
    case 4:
        return CopyDefinitions(file, level, parser, mStructures,
                               [core](uint32_t id) { return core ? core->FindStructure(id) : nullptr; }, true) &&
               result;
    case 5:
        // Obstacles, like the fruit trees in the next step, are optional: a level without the
        // group passes.
        return CopyDefinitions(file, level, parser, mObstacles,
                               [core](uint32_t id) { return core ? core->FindObstacle(id) : nullptr; }, false) &&
               result;
    case 6:
        return CopyDefinitions(file, level, parser, mFruitTrees,
                               [core](uint32_t id) { return core ? core->FindFruitTree(id) : nullptr; }, false) &&
               result;
    case 7: {
        const bool workers = mWorkers.Parse(file, level, parser);
        // The outcome for materials is not counted; only workers and events decide whether the
        // step goes on.
        mMaterials.Parse(file, level, parser);
        const bool events = mEvents.Parse(file, level, parser);
        if (!workers || !events)
            return false;
        // The limit is an attribute of the group element that holds the events.
        return parser.ReadInt(file, parser.FindFirstChild(level, "events"), "max_events", 1, 100, mMaxEvents) &&
               result;
    }
    case 8: {
        TXmlNode* map = parser.FindFirstChild(level, "map");
        result = map && mMap.Parse(file, map, parser) && result;
        // Objectives follow the map so that numbers of placed objects can be checked against it.
        // They are read even when the map is missing.
        return mObjectives.Parse(file, level, parser) && result;
    }
    case 9:
        // Audio does not affect the result. The flag set next says that the last stage has run,
        // not that the earlier ones succeeded.
        mAudio.Parse(file, level, parser);
        mLoaded = true;
        return result;
    default:
        // Steps past the last read nothing more and report only whether the level element exists.
        mLoaded = true;
        return result;
    }
}

const CWorkerTypeResume* CLevel::FindWorkerTypeResume(uint32_t worker) const
{
    for (const CWorkerTypeResume& entry : mWorkers) {
        if (entry.mWorker == worker)
            return &entry;
    }
    return nullptr;
}

// These search the level's copies, so a type that exists in the game data but is not listed by the
// level gives null.
const CStructure* CLevel::FindStructureByType(int32_t type) const { return FindByType(mStructures, type); }
const CSupport* CLevel::FindSupportByType(int32_t type) const { return FindByType(mSupports, type); }
const CProcessing* CLevel::FindProcessingByType(int32_t type) const { return FindByType(mProcessings, type); }
const CObstacle* CLevel::FindObstacleByType(int32_t type) const { return FindByType(mObstacles, type); }
const CFruitTree* CLevel::FindFruitTreeByType(int32_t type) const { return FindByType(mFruitTrees, type); }

// Looks among the objects placed on the map, not among the definitions.
const CLevelMapSupport* CLevel::FindPlacedSupport(int32_t number) const
{
    return FindByNumber(mMap.mSupports, number);
}

const CLevelMapProcessing* CLevel::FindPlacedProcessing(int32_t number) const
{
    return FindByNumber(mMap.mProcessings, number);
}

const CLevelMapStructure* CLevel::FindPlacedStructure(int32_t number) const
{
    return FindByNumber(mMap.mStructures, number);
}

const CEvent* CLevel::FindEvent(uint32_t type) const
{
    // Type 0 marks an event whose name was not recognised; without this test a search for 0 could
    // return one.
    if (type == 0)
        return nullptr;
    for (const CEvent& event : mEvents) {
        if (event.mType == type)
            return &event;
    }
    return nullptr;
}

} // namespace core
