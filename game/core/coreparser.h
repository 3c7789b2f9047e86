#pragma once
// Reads the game data and the level files step by step, so that the loading
// screen can draw between steps. Owns the four XML documents; binds the game
// data and the level only for the duration of one call, so that validators
// can check identifiers against what is already loaded.
#include "core/platform/xmlnode.h"
#include "game/core/datadocument.h"

#include <cstdint>
#include <vector>

namespace core {

class CCore;
class CLevel;

// The children of an element that carry one name, in document order.
std::vector<TXmlNode*> ChildrenNamed(TXmlNode* element, const char* name);

// Text to number as the game's data has always been read: the C locale,
// leading white space and one sign allowed, conversion stops at the first
// character that does not fit; integers saturate at 32 bits.
int32_t TextToInt(const char* text);
float TextToFloat(const char* text);

// Name tables: exact, case-sensitive; 0 for any other text.
int32_t StructureTypeFromName(const char* name);
int32_t StructureGroupFromName(const char* name);
int32_t SupportTypeFromName(const char* name);
int32_t ProcessingTypeFromName(const char* name);
int32_t ObstacleTypeFromName(const char* name);
int32_t FruitTreeTypeFromName(const char* name);
int32_t StoryElementTypeFromName(const char* name);

class CCoreParser {
public:
    static constexpr int kScratchSize = 500;

    CCoreParser();
    virtual ~CCoreParser();
    CCoreParser(const CCoreParser&) = delete;
    CCoreParser& operator=(const CCoreParser&) = delete;

    void SetFileInfo(const char* type, const char* version, const char* game);

    bool LoadMedals(const char* fileName, CCore& core);
    bool LoadGameFiles(const char* mainFile, const char* structuresFile, const char* storyFile, CCore& core);
    bool LoadGameDataStep(CCore& core, int& step);
    bool IsXmlFileValid(const char* fileName);
    bool LoadLevelFile(const char* fileName, CLevel& level, CCore& core);
    bool LoadLevelStep(CLevel& level, CCore& core, int& step);
    bool LoadElementFile(const char* fileName, CDataDocument& document);

    // Readers. The output is the scratch text unless a field is named; it
    // must hold maxLength + 1 bytes. An absent or empty attribute always
    // fails, as does one longer than maxLength or shorter than minLength.
    bool ReadText(const char* file, TXmlNode* element, const char* name, int minLength, int maxLength,
                  char* output = nullptr);
    // ReadText into the scratch text, then converted; a failed read gives 0.
    bool ReadInt(const char* file, TXmlNode* element, const char* name, int minLength, int maxLength,
                 int32_t& value);
    bool ReadFloat(const char* file, TXmlNode* element, const char* name, int minLength, int maxLength,
                   float& value);
    // An identifier or code of minLength to 4 characters; 0 when the read fails.
    bool ReadId(const char* file, TXmlNode* element, const char* name, int minLength, uint32_t& id);
    // "yes" or "no" exactly; the value is true only for "yes".
    bool ReadYesNo(const char* file, TXmlNode* element, const char* name, bool& value);
    const char* GetScratch() const { return mScratch; }

    bool HasChild(const char* file, TXmlNode* element, const char* name);
    bool HasGroup(const char* file, TXmlNode* element, const char* group, const char* item);
    TXmlNode* FindFirstChild(TXmlNode* element, const char* name);
    bool AcceptElement(const char* file, TXmlNode* element);
    bool CheckFileInfo(const char* file, TXmlNode* root);

    // Validators against the bound game data and level.
    bool IsKnownMaterial(uint32_t id) const;
    bool IsKnownWorker(uint32_t id) const;
    bool IsKnownResource(uint32_t id) const;
    bool IsKnownStructure(uint32_t id) const;
    bool IsKnownSupport(uint32_t id) const;
    bool IsKnownProcessing(uint32_t id) const;
    bool IsPlacedBuilding(int32_t number) const;
    bool IsPlacedSupport(int32_t number) const;
    static bool IsYesNo(const char* text);
    static bool IsExistingFile(const char* name);

    CCore* GetCore() const { return mCore; }
    CLevel* GetLevel() const { return mLevel; }

private:
    // Binds the game data and level for one call.
    class TBinding;

    // Reads a data file into the document; false, with a log line naming
    // the file and what is wrong with it, when the file is missing, holds
    // no element, is cut short inside one or has a closing tag that does
    // not name the element it closes.
    static bool ReadDocument(const char* fileName, CDataDocument& document);
    // The file's root element with the expected file information; null,
    // with a log line, without it.
    TXmlNode* FindCheckedRoot(const char* fileName, TXmlNode& document);

    char mScratch[kScratchSize] = {};
    char mFileType[16] = {};
    char mFileVersion[16] = {};
    char mFileGame[32] = {};
    CCore* mCore = nullptr;
    CLevel* mLevel = nullptr;
    CDataDocument mMainDocument;
    CDataDocument mStructuresDocument;
    CDataDocument mStoryDocument;
    CDataDocument mLevelDocument;
};

} // namespace core
