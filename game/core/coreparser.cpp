// Reads the game data and the level files step by step, so that the loading
// screen can draw between steps.
#include "game/core/coreparser.h"

#include "core/platform/filesystem.h"
#include "core/platform/log.h"
#include "game/core/core.h"
#include "game/core/level.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace core {

namespace {

// Loads XML game data in two stages and supplies the attribute readers that the records parse
// themselves with. A load call reads whole files into documents and checks them; step calls then
// hand control to CCore or CLevel, whose records call back into ReadText, ReadInt and the rest. A
// step binds the core, and for levels the level, for its own duration, and the IsKnown and
// IsPlaced checks search what is bound. The number, identifier and yes/no readers share one
// scratch buffer, overwritten by the next read. SetFileInfo has to come before the loads that
// check a root.
struct TNamedNumber {
    const char* mName;
    int32_t mNumber;
};

// Names are compared exactly, case included. 0 means unknown, so no table may use it as a number.
template <size_t Count>
int32_t Lookup(const TNamedNumber (&table)[Count], const char* name)
{
    for (const TNamedNumber& entry : table) {
        if (std::strcmp(entry.mName, name) == 0)
            return entry.mNumber;
    }
    return 0;
}

// The numbers are not positions: 19 is not used, so ornament03 is 20 though it stands nineteenth.
const TNamedNumber kStructureTypes[] = {
    {"chateau", 1},        {"fountain", 2},      {"gazebo", 3},       {"stable", 4},       {"guesthouse", 5},
    {"garden", 6},         {"servantshouse", 7}, {"southwing", 8},    {"northwing", 9},    {"artgallery", 10},
    {"auditorium", 11},    {"opera", 12},        {"chapel", 13},      {"menagerie", 14},   {"botanicgarden", 15},
    {"lake", 16},          {"ornament01", 17},   {"ornament02", 18},  {"ornament03", 20},  {"ornament04", 21},
    {"ornament05", 22},    {"demolish01", 23},   {"demolish02", 24},  {"demolish03", 25},  {"demolish04", 26},
    {"demolish05", 27},    {"demolish06", 28},
};

const TNamedNumber kStructureGroups[] = {
    {"livingquarters", 1}, {"decoratives", 2}, {"supports", 3}, {"entertainments", 4}, {"ornaments", 5},
};

const TNamedNumber kSupportTypes[] = {
    {"campsettlement", 1}, {"warehouse", 2},   {"planningroom", 3}, {"sculptorstudio", 4},
    {"gardenerroom", 5},   {"infirmary", 6},   {"security", 7},
};

const TNamedNumber kProcessingTypes[] = {{"woodprocessing", 1}};

const TNamedNumber kObstacleTypes[] = {
    {"tree1", 1}, {"tree2", 2}, {"hill1", 3}, {"hill2", 4}, {"forest1", 5},
};

const TNamedNumber kFruitTreeTypes[] = {
    {"fruittree1", 1}, {"fruittree2", 2}, {"fruittree3", 3}, {"fruittree4", 4},
};

const TNamedNumber kStoryElementTypes[] = {{"nps", 1}, {"dlg", 2}};

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

void CopyLimited(char* destination, size_t capacity, const char* text)
{
    std::strncpy(destination, text, capacity - 1);
    destination[capacity - 1] = 0;
}

} // namespace

// Collects the matching children before the caller handles the first, so a handler may walk the
// same element without disturbing the loop. A null element gives an empty list.
std::vector<TXmlNode*> ChildrenNamed(TXmlNode* element, const char* name)
{
    std::vector<TXmlNode*> children;
    if (!element)
        return children;
    const TString wanted(name);
    TString childName;
    TXmlNode* child = nullptr;
    // The element has a single cursor: rewinding before and after makes the result independent of
    // earlier walks and leaves the next one at the first child.
    element->RewindChildren();
    while (element->NextChild(childName, child)) {
        if (childName == wanted)
            children.push_back(child);
    }
    element->RewindChildren();
    return children;
}

// Reads leading digits and ignores what follows: "12px" gives 12, and text without digits gives 0.
int32_t TextToInt(const char* text)
{
    while (IsCSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    int64_t value = 0;
    for (; IsDigit(*text); ++text) {
        value = value * 10 + (*text - '0');
        // Holding the value at 2147483648 keeps the next multiplication well inside 64 bits and
        // still lets "-2147483648" come out exactly; "9999999999" ends as 2147483647.
        if (value > int64_t(INT32_MAX) + 1)
            value = int64_t(INT32_MAX) + 1;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value);
}

// Spaces and sign are taken by hand because from_chars accepts neither leading spaces nor a plus.
// It also ignores the locale, so the decimal separator is always a point.
float TextToFloat(const char* text)
{
    while (IsCSpace(*text))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    // Only decimal notation: no hexadecimal, infinity or not-a-number words.
    if (!IsDigit(*text) && !(*text == '.' && IsDigit(text[1])))
        return 0.0f;
    double value = 0.0;
    const auto [end, error] = std::from_chars(text, text + std::strlen(text), value, std::chars_format::general);
    // from_chars leaves the value untouched here, so the sign of the exponent tells the cases
    // apart: "1e-999" gives 0 and "1e999" infinity.
    if (error == std::errc::result_out_of_range) {
        // Too large gives infinity, too small zero, as the C library does.
        const char* exponent = std::strpbrk(text, "eE");
        value = exponent && exponent[1] == '-' ? 0.0 : HUGE_VAL;
    } else if (error != std::errc()) {
        value = 0.0;
    }
    (void)end;
    return static_cast<float>(negative ? -value : value);
}

int32_t StructureTypeFromName(const char* name) { return Lookup(kStructureTypes, name); }
int32_t StructureGroupFromName(const char* name) { return Lookup(kStructureGroups, name); }
int32_t SupportTypeFromName(const char* name) { return Lookup(kSupportTypes, name); }
int32_t ProcessingTypeFromName(const char* name) { return Lookup(kProcessingTypes, name); }
int32_t ObstacleTypeFromName(const char* name) { return Lookup(kObstacleTypes, name); }
int32_t FruitTreeTypeFromName(const char* name) { return Lookup(kFruitTreeTypes, name); }
int32_t StoryElementTypeFromName(const char* name) { return Lookup(kStoryElementTypes, name); }

// Binds the core and level for one call and unbinds them on every way out. The destructor clears
// the pointers instead of restoring them, so bindings must not be nested.
class CCoreParser::TBinding {
public:
    TBinding(CCoreParser& parser, CCore* core, CLevel* level) : mParser(parser)
    {
        mParser.mCore = core;
        mParser.mLevel = level;
    }
    ~TBinding()
    {
        mParser.mCore = nullptr;
        mParser.mLevel = nullptr;
    }

private:
    CCoreParser& mParser;
};

CCoreParser::CCoreParser() = default;
CCoreParser::~CCoreParser() = default;

void CCoreParser::SetFileInfo(const char* type, const char* version, const char* game)
{
    CopyLimited(mFileType, sizeof mFileType, type);
    CopyLimited(mFileVersion, sizeof mFileVersion, version);
    CopyLimited(mFileGame, sizeof mFileGame, game);
}

bool CCoreParser::ReadDocument(const char* fileName, CDataDocument& document)
{
    // The old tree is dropped first, so nodes taken from an earlier read of this document must be
    // looked up again.
    document.Clear();
    if (!FileExists(fileName)) {
        WriteLog("ERROR: Game data file \"%s\" is missing", fileName);
        return false;
    }
    document.Load(fileName);
    if (!document.HasChildren()) {
        WriteLog("ERROR: Game data file \"%s\" holds no element", fileName);
        return false;
    }
    TString closing;
    TString closed;
    if (document.FindUnpairedTag(closing, closed)) {
        if (closed.IsEmpty())
            WriteLog("ERROR: Game data file \"%s\" closes <%s> where no element is open: it is not well-formed",
                     fileName, closing.CStr());
        else
            WriteLog("ERROR: Game data file \"%s\" closes its element <%s> with <%s>: it is not well-formed",
                     fileName, closed.CStr(), closing.CStr());
        return false;
    }
    // Declarations and comments are never closed; an element left open at
    // the end of the file means the file was cut short.
    TString name;
    TXmlNode* element = nullptr;
    while (document.NextChild(name, element)) {
        // The top level is enough: a file that ends deeper inside leaves the outer element open
        // too.
        if (name.CharAt(0) != '?' && name.CharAt(0) != '!' && !element->IsClosed()) {
            WriteLog("ERROR: Game data file \"%s\" ends inside its element <%s>: it is cut short", fileName,
                     name.CStr());
            document.RewindChildren();
            return false;
        }
    }
    document.RewindChildren();
    return true;
}

TXmlNode* CCoreParser::FindCheckedRoot(const char* fileName, TXmlNode& document)
{
    TXmlNode* root = FindFirstChild(&document, "root");
    // CheckFileInfo also fails on a null root, so a missing root and wrong information share this
    // message.
    if (!CheckFileInfo(fileName, root)) {
        WriteLog("ERROR: Game data file \"%s\" has no <root> with the file information %s %s %s", fileName,
                 mFileType, mFileVersion, mFileGame);
        return nullptr;
    }
    return root;
}

bool CCoreParser::LoadMedals(const char* fileName, CCore& core)
{
    // This uses the same document as the main game file, so it must not run between LoadGameFiles
    // and the last step, while CCore still points into it.
    TXmlNode* root = ReadDocument(fileName, mMainDocument) ? FindCheckedRoot(fileName, mMainDocument) : nullptr;
    if (!root)
        return false;
    TBinding binding(*this, &core, nullptr);
    return core.mMedals.Parse(fileName, root, *this);
}

bool CCoreParser::LoadGameFiles(const char* mainFile, const char* structuresFile, const char* storyFile, CCore& core)
{
    // Every file is read, so the log names each one that is wrong.
    const bool read = ReadDocument(mainFile, mMainDocument) & ReadDocument(structuresFile, mStructuresDocument)
                      & ReadDocument(storyFile, mStoryDocument);
    // Only the main file has its information checked. A missing root in the other two is passed on
    // as null, and a required list then fails in its step.
    TXmlNode* mainRoot = read ? FindCheckedRoot(mainFile, mMainDocument) : nullptr;
    if (!mainRoot)
        return false;
    core.PrepareGameData(mainFile, structuresFile, storyFile, mainRoot, FindFirstChild(&mStructuresDocument, "root"),
                         FindFirstChild(&mStoryDocument, "root"));
    return true;
}

// The roots in the core point into this parser's documents, so the same parser must stay alive,
// without reloading, from LoadGameFiles to the last step.
bool CCoreParser::LoadGameDataStep(CCore& core, int& step)
{
    TBinding binding(*this, &core, nullptr);
    return core.ParseStep(*this, step);
}

bool CCoreParser::IsXmlFileValid(const char* fileName)
{
    CDataDocument document;
    return ReadDocument(fileName, document);
}

bool CCoreParser::LoadLevelFile(const char* fileName, CLevel& level, CCore& core)
{
    if (!ReadDocument(fileName, mLevelDocument))
        return false;
    // With both bound, the level's records can check identifiers against the core and building
    // numbers against what the level has read so far.
    TBinding binding(*this, &core, &level);
    return level.Open(fileName, FindFirstChild(&mLevelDocument, "root"), *this);
}

bool CCoreParser::LoadLevelStep(CLevel& level, CCore& core, int& step)
{
    TBinding binding(*this, &core, &level);
    return level.ParseStep(*this, step);
}

bool CCoreParser::LoadElementFile(const char* fileName, CDataDocument& document)
{
    return ReadDocument(fileName, document) && FindCheckedRoot(fileName, document);
}

// Refuses text outside the length limits instead of cutting it, and empty text whatever the
// minimum. A caller's buffer needs room for maxLength characters and the terminator.
bool CCoreParser::ReadText(const char*, TXmlNode* element, const char* name, int minLength, int maxLength,
                           char* output)
{
    if (!output)
        output = mScratch;
    // Emptied before any check, so that after a failure the converters below see an empty string
    // and give 0, not the value read before.
    output[0] = 0;
    if (!element)
        return false;
    const TString value = element->GetAttribute(name);
    const int length = static_cast<int>(value.Length());
    if (length == 0 || length < minLength || length > maxLength || length >= kScratchSize)
        return false;
    std::memcpy(output, value.CStr(), static_cast<size_t>(length));
    output[length] = 0;
    return true;
}

// The result speaks of the length alone: "abc" passes and gives 0.
bool CCoreParser::ReadInt(const char* file, TXmlNode* element, const char* name, int minLength, int maxLength,
                          int32_t& value)
{
    const bool result = ReadText(file, element, name, minLength, maxLength);
    value = TextToInt(mScratch);
    return result;
}

bool CCoreParser::ReadFloat(const char* file, TXmlNode* element, const char* name, int minLength, int maxLength,
                            float& value)
{
    const bool result = ReadText(file, element, name, minLength, maxLength);
    value = TextToFloat(mScratch);
    return result;
}

// Codes of minLength to 4 characters pass; "AB" gives 0x4241, a failed read 0.
bool CCoreParser::ReadId(const char* file, TXmlNode* element, const char* name, int minLength, uint32_t& id)
{
    const bool result = ReadText(file, element, name, minLength, 4);
    id = MakeId(mScratch);
    return result;
}

bool CCoreParser::ReadYesNo(const char* file, TXmlNode* element, const char* name, bool& value)
{
    const bool result = ReadText(file, element, name, 1, 100) && IsYesNo(mScratch);
    value = std::strcmp(mScratch, "yes") == 0;
    return result;
}

bool CCoreParser::HasChild(const char*, TXmlNode* element, const char* name)
{
    return element && element->FindChild(name) != nullptr;
}

// A group without any such item counts as absent, so a list's Parse goes on to look for items
// directly under the element.
bool CCoreParser::HasGroup(const char*, TXmlNode* element, const char* group, const char* item)
{
    TXmlNode* list = element ? element->FindChild(group) : nullptr;
    return list && list->FindChild(item) != nullptr;
}

TXmlNode* CCoreParser::FindFirstChild(TXmlNode* element, const char* name)
{
    return element ? element->FindChild(name) : nullptr;
}

bool CCoreParser::AcceptElement(const char*, TXmlNode*)
{
    return true;
}

bool CCoreParser::CheckFileInfo(const char*, TXmlNode* root)
{
    TXmlNode* info = FindFirstChild(root, "fileinfo");
    if (!info)
        return false;
    const auto matches = [info](const char* attribute, const char* expected) {
        const TString value = info->GetAttribute(attribute);
        return !value.IsEmpty() && std::strcmp(value.CStr(), expected) == 0;
    };
    return matches("type", mFileType) && matches("version", mFileVersion) && matches("game", mFileGame);
}

// Without a bound core nothing is known; with one, only the materials read so far.
bool CCoreParser::IsKnownMaterial(uint32_t id) const
{
    return mCore && mCore->FindMaterial(id);
}

bool CCoreParser::IsKnownWorker(uint32_t id) const
{
    return mCore && mCore->FindWorker(id);
}

bool CCoreParser::IsKnownResource(uint32_t id) const
{
    // The coin identifier is compared directly, so it passes even with no list read and no core
    // bound.
    return id == kCoinId || IsKnownMaterial(id) || IsKnownWorker(id);
}

bool CCoreParser::IsKnownStructure(uint32_t id) const
{
    return mCore && mCore->FindStructure(id);
}

bool CCoreParser::IsKnownSupport(uint32_t id) const
{
    return mCore && mCore->FindSupport(id);
}

bool CCoreParser::IsKnownProcessing(uint32_t id) const
{
    return mCore && mCore->FindProcessing(id);
}

bool CCoreParser::IsPlacedBuilding(int32_t number) const
{
    // A number may belong to any of the three kinds. With no level bound, as while the game data
    // loads, the answer is false.
    return mLevel && (mLevel->FindPlacedSupport(number) || mLevel->FindPlacedProcessing(number) ||
                      mLevel->FindPlacedStructure(number));
}

bool CCoreParser::IsPlacedSupport(int32_t number) const
{
    return mLevel && mLevel->FindPlacedSupport(number);
}

bool CCoreParser::IsYesNo(const char* text)
{
    return std::strcmp(text, "yes") == 0 || std::strcmp(text, "no") == 0;
}

bool CCoreParser::IsExistingFile(const char* name)
{
    if (FileExists(name))
        return true;
    WriteLog("ERROR: Game data names the file \"%s\", which is missing", name);
    return false;
}

} // namespace core
