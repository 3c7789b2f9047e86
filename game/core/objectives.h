/*
 * Models what a level asks of the player and reads it from the level's data. CObjectives::Parse
 * takes the four standard objectives first and then the three lists. Each class derived from
 * CObjective runs the base Parse for the shared fields before reading its own, while
 * CObjectiveUpgrade is a plain entry inside the upgrades objective. Numbers of placed buildings
 * and supports are checked through the parser, so the map must be loaded before the objectives.
 */
#pragma once
// A level's goals: the four standard objectives (appeal, finances,
// demolition, upgrades), structure objectives naming placed buildings,
// bags of placed buildings and structure type groups.
#include "game/core/description.h"

namespace core {

class CObjective {
public:
    static constexpr int kMaxMessage = 60;
    static constexpr int kMaxTriggers = 30;

    virtual ~CObjective() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mNumber = 0;
    CDescription mDescription;
    bool mObjective = false;
    bool mOptional = false;
    bool mVisible = false;
    bool mMain = false;
    // Read only for a main objective; 0 otherwise.
    int32_t mMainOrder = 0;
    bool mSpecial = false;
    char mMessage[kMaxMessage + 1] = {};
    // At 1 or more the trigger list is left empty; below 1 a special objective needs triggers
    // instead.
    int32_t mTriggerTime = 0;
    // Only the first mTriggerCount entries belong to the current objective.
    int32_t mTriggers[kMaxTriggers] = {};
    int32_t mTriggerCount = 0;
};

class CObjectiveAppeal : public CObjective {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
    int32_t mAppeal = 0;
};

class CObjectiveFinancial : public CObjective {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
    int32_t mCoins = 0;
};

class CObjectiveDemolish : public CObjective {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
    int32_t mStructures = 0;
};

// Build the placed building whose entity number is the objective's number.
class CObjectiveStructure : public CObjective {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
    int32_t mTarget = 0;
};

// Several placed buildings under one objective, listed by their numbers. The list must be present,
// and a 501st entry fails the parse.
class CObjectiveStructureBag : public CObjective {
public:
    static constexpr int kMaxStructures = 500;

    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;

    // Read from the same element as mDescription, by its own Parse call.
    CDescription mSecondDescription;
    int32_t mOrder = 0;
    bool mHideCount = false;
    int32_t mStructures[kMaxStructures] = {};
    int32_t mStructureCount = 0;
};

class CObjectiveTypeGroup : public CObjective {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;

    int32_t mGroup = 0;
    CDescription mSecondDescription;
    // How many structures of the group to build.
    int32_t mAmount = 0;
    bool mHideCount = false;
};

// Names a placed support and a level for it. It has no description, flags or triggers of its own.
class CObjectiveUpgrade {
public:
    virtual ~CObjectiveUpgrade() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mSupport = 0;
    int32_t mLevel = 0;
};

// CObjectiveUpgrades::Parse fills this slot by slot; an eleventh upgrade fails the objective.
class CObjectiveUpgradeContainer : public CCoreContainer<CObjectiveUpgrade, 10> {
public:
    CObjectiveUpgradeContainer() : CCoreContainer("upgrades", "upgrades") {}
};

class CObjectiveUpgrades : public CObjective {
public:
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser) override;
    CObjectiveUpgradeContainer mUpgrades;
};

class CObjectiveStructureContainer : public CCoreContainer<CObjectiveStructure, 500> {
public:
    CObjectiveStructureContainer() : CCoreContainer("structures", "structure") {}
};

// A full list is large: 500 bags of 500 four-byte numbers take 1,000,000 bytes before descriptions
// and messages.
class CObjectiveStructureBagContainer : public CCoreContainer<CObjectiveStructureBag, 500> {
public:
    CObjectiveStructureBagContainer() : CCoreContainer("structurebags", "bag") {}
};

class CObjectiveTypeGroupContainer : public CCoreContainer<CObjectiveTypeGroup, 4> {
public:
    CObjectiveTypeGroupContainer() : CCoreContainer("typegroups", "typegroup") {}
};

// Wraps the container and forwards Parse to it, so the bags themselves are reached through
// mBags.mBags.
class CObjectiveStructureBags {
public:
    virtual ~CObjectiveStructureBags() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser)
    {
        return mBags.Parse(file, element, parser);
    }
    CObjectiveStructureBagContainer mBags;
};

class CObjectiveTypeGroups {
public:
    virtual ~CObjectiveTypeGroups() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser)
    {
        return mGroups.Parse(file, element, parser);
    }
    CObjectiveTypeGroupContainer mGroups;
};

// Refilled in place for each level, so its contents count only when the last Parse returned true.
class CObjectives {
public:
    virtual ~CObjectives() = default;
    // Reads "objectives" of the level element.
    virtual bool Parse(const char* file, TXmlNode* levelElement, CCoreParser& parser);

    CObjectiveAppeal mAppeal;
    CObjectiveFinancial mFinancial;
    CObjectiveDemolish mDemolish;
    CObjectiveUpgrades mUpgrades;
    CObjectiveStructureContainer mStructures;
    CObjectiveStructureBags mBags;
    CObjectiveTypeGroups mGroups;
};

} // namespace core
