// A level's goals.
#include "game/core/objectives.h"

#include <cstring>

namespace core {

// Reads the fields shared by all objectives; the derived classes call it before reading their own.
// It goes on after a failed field, and the result gathers the failures.
bool CObjective::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mNumber);
    result = mDescription.Parse(file, element, parser) && result;
    result = parser.ReadText(file, element, "main", 0, 100) && result;
    // Only the exact text "yes" makes the objective a main one; other text means no and is not an
    // error in itself.
    mMain = std::strcmp(parser.GetScratch(), "yes") == 0;
    mMainOrder = 0;
    if (mMain)
        result = parser.ReadInt(file, element, "mainorder", 0, 100, mMainOrder) && result;
    result = parser.ReadYesNo(file, element, "objective", mObjective) && result;
    result = parser.ReadYesNo(file, element, "optional", mOptional) && result;
    result = parser.ReadYesNo(file, element, "visible", mVisible) && result;
    result = parser.ReadYesNo(file, element, "special", mSpecial) && result;
    // Cleared before the early return, so an ordinary objective keeps no message or trigger from
    // an earlier level.
    mTriggerCount = 0;
    mMessage[0] = 0;
    mTriggerTime = 0;
    if (!mSpecial)
        return result;

    result = parser.ReadText(file, element, "message", 1, kMaxMessage, mMessage) && result;
    result = parser.ReadInt(file, element, "triggertime", 1, 100, mTriggerTime) && result;
    // A time and a trigger list are alternatives. A time of 30 returns here with no triggers; a
    // time of 0 goes on and requires the list.
    if (mTriggerTime >= 1)
        return result;
    if (!parser.HasGroup(file, element, "triggers", "trigger"))
        return false;
    for (TXmlNode* trigger : ChildrenNamed(parser.FindFirstChild(element, "triggers"), "trigger")) {
        if (mTriggerCount >= kMaxTriggers)
            return false;
        result = parser.ReadInt(file, trigger, "id", 0, 100, mTriggers[mTriggerCount++]) && result;
    }
    return result;
}

// The base result is stored first so that the objective's own value is read even when a shared
// field failed.
bool CObjectiveAppeal::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = CObjective::Parse(file, element, parser);
    return parser.ReadInt(file, element, "appeal", 1, 100, mAppeal) && result;
}

bool CObjectiveFinancial::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = CObjective::Parse(file, element, parser);
    return parser.ReadInt(file, element, "coins", 1, 100, mCoins) && result;
}

bool CObjectiveDemolish::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = CObjective::Parse(file, element, parser);
    return parser.ReadInt(file, element, "structures", 1, 100, mStructures) && result;
}

bool CObjectiveStructure::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    const bool result = CObjective::Parse(file, element, parser);
    // Must follow the base parse, which reads the number. The check needs the placed buildings, so
    // the map has to be read before the objectives.
    mTarget = mNumber;
    return parser.IsPlacedBuilding(mTarget) && result;
}

// The result rests on "hidecount" and the structure list; failures in the shared fields, the
// second description or the order do not count.
bool CObjectiveStructureBag::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    CObjective::Parse(file, element, parser);
    mSecondDescription.Parse(file, element, parser);
    parser.ReadInt(file, element, "order", 1, 100, mOrder);
    bool result = parser.ReadYesNo(file, element, "hidecount", mHideCount);
    mStructureCount = 0;
    if (!parser.HasGroup(file, element, "structures", "structure"))
        return false;
    for (TXmlNode* structure : ChildrenNamed(parser.FindFirstChild(element, "structures"), "structure")) {
        if (mStructureCount >= kMaxStructures)
            return false;
        // The slot is counted before the read, so a number that fails to read or names no placed
        // building still occupies one.
        int32_t& number = mStructures[mStructureCount++];
        result = parser.ReadInt(file, structure, "id", 0, 100, number) && result;
        result = parser.IsPlacedBuilding(number) && result;
    }
    return result;
}

// Only "hidecount" decides the result. The group name is translated straight after its read, while
// it is still in the parser's scratch text.
bool CObjectiveTypeGroup::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    CObjective::Parse(file, element, parser);
    parser.ReadText(file, element, "group", 1, 100);
    mGroup = StructureGroupFromName(parser.GetScratch());
    mSecondDescription.Parse(file, element, parser);
    parser.ReadInt(file, element, "number", 1, 100, mAmount);
    return parser.ReadYesNo(file, element, "hidecount", mHideCount);
}

bool CObjectiveUpgrade::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    bool result = parser.ReadInt(file, element, "id", 1, 100, mSupport);
    result = parser.IsPlacedSupport(mSupport) && result;
    return parser.ReadInt(file, element, "level", 1, 100, mLevel) && result;
}

bool CObjectiveUpgrades::Parse(const char* file, TXmlNode* element, CCoreParser& parser)
{
    mUpgrades.Clear();
    bool result = CObjective::Parse(file, element, parser);
    // When the objective is switched off, its upgrades are not read and the list stays empty from
    // the Clear above.
    if (!mObjective)
        return result;
    for (TXmlNode* child : ChildrenNamed(element, "upgrade")) {
        CObjectiveUpgrade* upgrade = mUpgrades.TakeSlot();
        // More upgrades than the list holds fail the objective; a single
        // upgrade's own result does not count.
        if (!upgrade)
            return false;
        upgrade->Parse(file, child, parser);
    }
    return result;
}

// Each standard objective is required, but a missing one does not stop the others from being read;
// its member then keeps what it held before.
bool CObjectives::Parse(const char* file, TXmlNode* levelElement, CCoreParser& parser)
{
    TXmlNode* objectives = parser.FindFirstChild(levelElement, "objectives");
    bool standard = true;
    TXmlNode* appeal = parser.FindFirstChild(objectives, "appeal");
    standard = appeal && mAppeal.Parse(file, appeal, parser) && standard;
    TXmlNode* financial = parser.FindFirstChild(objectives, "financial");
    standard = financial && mFinancial.Parse(file, financial, parser) && standard;
    TXmlNode* demolish = parser.FindFirstChild(objectives, "demolish");
    standard = demolish && mDemolish.Parse(file, demolish, parser) && standard;
    TXmlNode* upgrades = parser.FindFirstChild(objectives, "upgrades");
    standard = upgrades && mUpgrades.Parse(file, upgrades, parser) && standard;
    // The lists below take this element directly, so a missing one has to end the parse here. The
    // lookups above may already have run with a null parent, which FindFirstChild must accept.
    if (!objectives)
        return false;
    bool lists = mStructures.Parse(file, objectives, parser);
    lists = mBags.Parse(file, objectives, parser) && lists;
    lists = mGroups.Parse(file, objectives, parser) && lists;
    return standard && lists;
}

} // namespace core
