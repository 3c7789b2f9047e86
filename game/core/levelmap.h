/*
 * Holds the map part of a level in lists of fixed capacity. CLevelMap::Parse empties everything,
 * fills the enabled identifiers, passes the placed groups to their containers and then feeds the
 * tiles through AddTile. Placed objects refer to their definitions by pointer, found by type in
 * the level being loaded, so those definitions must be read before the map and must outlive its
 * use. A failure is reported in the result while much of the data may already be stored.
 */
#pragma once
// What stands on a level's map at the start and what the player may build:
// the enabled definitions of each build group, the placed buildings,
// obstacles and fruit trees, and the ground tiles.
#include "game/core/fruittree.h"
#include "game/core/obstacle.h"
#include "game/core/processing.h"
#include "game/core/support.h"

namespace core {

// A support standing on the map. Its coordinates do not come from the file: each Parse sets them
// to 0.
class CLevelMapSupport {
public:
    virtual ~CLevelMapSupport() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    // The number from "id", which tells placed objects apart; it is not the four-character
    // identifier that the enabled lists use.
    int32_t mNumber = 0;
    // Borrowed from the level's definitions and not freed here; it can be null after a parse, so
    // test it before use.
    const CSupport* mDefinition = nullptr;
    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
    bool mConstructed = false;
    int32_t mUpgradeLevel = 0;
};

// Like a placed support, with coordinates set to 0 by Parse, but without an upgrade level.
class CLevelMapProcessing {
public:
    virtual ~CLevelMapProcessing() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mNumber = 0;
    const CProcessing* mDefinition = nullptr;
    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
    bool mConstructed = false;
};

class CLevelMapStructure {
public:
    virtual ~CLevelMapStructure() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mNumber = 0;
    const CStructure* mDefinition = nullptr;
    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
    bool mConstructed = false;
    int32_t mHudX = 0;
    int32_t mHudY = 0;
};

class CLevelMapObstacle {
public:
    virtual ~CLevelMapObstacle() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mNumber = 0;
    const CObstacle* mDefinition = nullptr;
    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
};

class CLevelMapFruitTree {
public:
    virtual ~CLevelMapFruitTree() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mNumber = 0;
    const CFruitTree* mDefinition = nullptr;
    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
};

// A tile is nothing but its position, and AddTile compares both coordinates to recognise a
// duplicate.
class CLevelMapTile {
public:
    virtual ~CLevelMapTile() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mPositionX = 0;
    int32_t mPositionY = 0;
};

class CLevelMapSupportContainer : public CCoreContainer<CLevelMapSupport, 10> {
public:
    CLevelMapSupportContainer() : CCoreContainer("supports", "support") {}
};

class CLevelMapProcessingContainer : public CCoreContainer<CLevelMapProcessing, 10> {
public:
    CLevelMapProcessingContainer() : CCoreContainer("processings", "processing") {}
};

class CLevelMapStructureContainer : public CCoreContainer<CLevelMapStructure, 200> {
public:
    CLevelMapStructureContainer() : CCoreContainer("structures", "structure") {}
};

class CLevelMapObstacleContainer : public CCoreContainer<CLevelMapObstacle, 150> {
public:
    CLevelMapObstacleContainer() : CCoreContainer("obstacles", "obstacle") { mRequired = false; }
};

class CLevelMapFruitTreeContainer : public CCoreContainer<CLevelMapFruitTree, 150> {
public:
    CLevelMapFruitTreeContainer() : CCoreContainer("fruittrees", "fruittree") { mRequired = false; }
};

// Filled through CLevelMap::AddTile, not through the container's own Parse. The limit of 750
// counts distinct positions, and file layers from the second onward share one such list.
class CLevelMapTileContainer : public CCoreContainer<CLevelMapTile, 750> {
public:
    CLevelMapTileContainer() : CCoreContainer("layer", "tile") { mRequired = false; }
};

class CLevelMap {
public:
    // The build groups of the enabled lists, in file order.
    enum EEnabledGroup {
        // The values index mEnabled, mEnabledCount and the table of group names in the source
        // file, so a new group needs an entry there and must stand before kEnabledGroupCount.
        kLivingQuarters,
        kDecoratives,
        kSupports,
        kProcessings,
        kEntertainments,
        kOrnaments,
        kEnabledGroupCount
    };
    static constexpr int kMaxEnabled = 10;
    static constexpr int kTileLayerCount = 6;

    virtual ~CLevelMap() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);
    // Adds a tile to layer 0 or 1 (every higher number adds to 1) unless the
    // layer holds one at that position; false when the layer is full.
    bool AddTile(int layer, const CLevelMapTile& tile);

    // For each group only the first mEnabledCount[group] entries are valid; later ones may be left
    // from an earlier level.
    uint32_t mEnabled[kEnabledGroupCount][kMaxEnabled] = {};
    int32_t mEnabledCount[kEnabledGroupCount] = {};
    CLevelMapSupportContainer mSupports;
    CLevelMapProcessingContainer mProcessings;
    CLevelMapStructureContainer mStructures;
    CLevelMapObstacleContainer mObstacles;
    CLevelMapFruitTreeContainer mFruitTrees;
    CLevelMapTileContainer mTileLayers[kTileLayerCount];
};

} // namespace core
