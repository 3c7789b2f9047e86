// What stands on a level's map at the start and what the player may build.
#include "game/core/levelmap.h"

#include "game/core/level.h"

namespace core {

namespace {

// Indexed by EEnabledGroup, so the names must stay in the order of that enum: a swap would file
// one group's identifiers under another and check them against the wrong definitions.
const char* const kEnabledGroupNames[CLevelMap::kEnabledGroupCount] = {
    "livingquarters", "decoratives", "supports", "processings", "entertainments", "ornaments",
};

// Reads "type" through a name table; the number, 0 when unknown.
int32_t ReadType(const char* file, TXmlNode* element, CCoreParser& parser, int32_t (*typeFromName)(const char*),
                 bool& result)
{
    // The read stands before && so that it runs even when an earlier field failed; the name is
    // then taken from the parser's scratch text before another read can replace it.
    result = parser.ReadText(file, element, "type", 1, 100) && result;
    return typeFromName(parser.GetScratch());
}

} // namespace

// Reads one placed support and carries on after a failed field, so the result tells whether every
// read succeeded while the object holds whatever could be read. The type name becomes a number,
// and the number is looked up among the current level's definitions, which must therefore be in
// place before the map is parsed.
bool CLevelMapSupport::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mNumber);
    const int32_t type = ReadType(file, element, parser, SupportTypeFromName, result);
    // Null when the parser has no current level or the lookup finds no match; this alone does not
    // change the result.
    mDefinition = parser.GetLevel() ? parser.GetLevel()->FindSupportByType(type) : nullptr;
    // The element gives no position for a support, so a reused object is set back to 0, 0.
    mPositionX = 0;
    mPositionY = 0;
    result = parser.ReadYesNo(file, element, "constructed", mConstructed) && result;
    result = parser.ReadInt(file, element, "level", 1, 100, mUpgradeLevel) && result;
    return result;
}

bool CLevelMapProcessing::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mNumber);
    const int32_t type = ReadType(file, element, parser, ProcessingTypeFromName, result);
    mDefinition = parser.GetLevel() ? parser.GetLevel()->FindProcessingByType(type) : nullptr;
    mPositionX = 0;
    mPositionY = 0;
    result = parser.ReadYesNo(file, element, "constructed", mConstructed) && result;
    return result;
}

// Unlike supports and processings, a structure reads its map position from the file, along with a
// second pair of coordinates for mHudX and mHudY.
bool CLevelMapStructure::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mNumber);
    const int32_t type = ReadType(file, element, parser, StructureTypeFromName, result);
    mDefinition = parser.GetLevel() ? parser.GetLevel()->FindStructureByType(type) : nullptr;
    result = parser.ReadInt(file, element, "pos_x", 1, 100, mPositionX) && result;
    result = parser.ReadInt(file, element, "pos_y", 1, 100, mPositionY) && result;
    result = parser.ReadYesNo(file, element, "constructed", mConstructed) && result;
    result = parser.ReadInt(file, element, "hudx", 1, 100, mHudX) && result;
    result = parser.ReadInt(file, element, "hudy", 1, 100, mHudY) && result;
    return result;
}

bool CLevelMapObstacle::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mNumber);
    const int32_t type = ReadType(file, element, parser, ObstacleTypeFromName, result);
    mDefinition = parser.GetLevel() ? parser.GetLevel()->FindObstacleByType(type) : nullptr;
    result = parser.ReadInt(file, element, "pos_x", 1, 100, mPositionX) && result;
    result = parser.ReadInt(file, element, "pos_y", 1, 100, mPositionY) && result;
    return result;
}

bool CLevelMapFruitTree::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mNumber);
    const int32_t type = ReadType(file, element, parser, FruitTreeTypeFromName, result);
    mDefinition = parser.GetLevel() ? parser.GetLevel()->FindFruitTreeByType(type) : nullptr;
    result = parser.ReadInt(file, element, "pos_x", 1, 100, mPositionX) && result;
    result = parser.ReadInt(file, element, "pos_y", 1, 100, mPositionY) && result;
    return result;
}

bool CLevelMapTile::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "posx", 1, 100, mPositionX);
    return parser.ReadInt(file, element, "posy", 1, 100, mPositionY) && result;
}

// Layer 0 has its own list and all higher numbers share the second, so tiles from different file
// layers can meet there. With a tile at 3, 4 from layer 1, another at 3, 4 from layer 2 is dropped
// and still reports true. The search comes before Append, so a duplicate succeeds even when the
// list is full.
bool CLevelMap::AddTile(int layer, const CLevelMapTile& tile)
{
    CLevelMapTileContainer& tiles = mTileLayers[layer <= 0 ? 0 : 1];
    for (const CLevelMapTile& existing : tiles) {
        if (existing.mPositionX == tile.mPositionX && existing.mPositionY == tile.mPositionY)
            return true;
    }
    return tiles.Append(tile);
}

bool CLevelMap::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    // Resetting the counts is enough to empty the enabled lists; old identifiers stay in mEnabled
    // beyond the count and must not be read.
    for (int32_t& count : mEnabledCount)
        count = 0;
    mSupports.Clear();
    mProcessings.Clear();
    mStructures.Clear();
    mObstacles.Clear();
    mFruitTrees.Clear();
    for (CLevelMapTileContainer& layer : mTileLayers)
        layer.Clear();

    bool result = true;
    TXmlNode* enables = parser.FindFirstChild(element, "enables");
    for (int group = 0; group < kEnabledGroupCount; ++group) {
        TXmlNode* list = parser.FindFirstChild(enables, kEnabledGroupNames[group]);
        // A missing group fails the map, but the remaining groups are still read.
        if (!list) {
            result = false;
            continue;
        }
        for (TXmlNode* enable : ChildrenNamed(list, "enable")) {
            // An eleventh "enable" fails the map and ends this group; the first ten stay stored.
            if (mEnabledCount[group] >= kMaxEnabled) {
                result = false;
                break;
            }
            // Only the first four characters form the identifier.
            bool read = parser.ReadText(file, enable, "id", 0, 100);
            const uint32_t code = MakeId(parser.GetScratch());
            // Stored before it is checked, so an unknown identifier is kept in the list and shows
            // up only in the result.
            mEnabled[group][mEnabledCount[group]++] = code;
            // Supports and processings have their own definitions; the other four groups all name
            // structures.
            if (group == kSupports)
                read = parser.IsKnownSupport(code) && read;
            else if (group == kProcessings)
                read = parser.IsKnownProcessing(code) && read;
            else
                read = parser.IsKnownStructure(code) && read;
            result = read && result;
        }
    }

    result = mSupports.Parse(file, element, parser) && result;
    result = mProcessings.Parse(file, element, parser) && result;
    result = mStructures.Parse(file, element, parser) && result;
    result = mObstacles.Parse(file, element, parser) && result;
    result = mFruitTrees.Parse(file, element, parser) && result;

    // Without tile layers the map fails at once, but the enabled lists and placed objects read
    // above stay filled.
    if (!parser.HasGroup(file, element, "tilelayers", "layer"))
        return false;
    int layerNumber = 0;
    for (TXmlNode* layer : ChildrenNamed(parser.FindFirstChild(element, "tilelayers"), "layer")) {
        for (TXmlNode* child : ChildrenNamed(layer, "tile")) {
            CLevelMapTile tile;
            const bool read = tile.Parse(file, child, parser);
            // AddTile comes first in the expression, so a tile is added even if its own read or an
            // earlier step failed.
            result = AddTile(layerNumber, tile) && read && result;
        }
        ++layerNumber;
    }
    return result;
}

} // namespace core
