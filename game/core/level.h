#pragma once
// One level's data: its name, flow messages, clock, budget, hazards, random
// events, background, the definitions it offers (copied from the game data
// by identifier), its worker and material lists, its map, its objectives and
// its audio. Created once with the engine and refilled for every level.
#include "game/core/audio.h"
#include "game/core/levelmap.h"
#include "game/core/material.h"
#include "game/core/objectives.h"
#include "game/core/worker.h"

namespace core {

class CLevelFlow {
public:
    static constexpr int kMaxMessage = 60;

    virtual ~CLevelFlow() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    char mStartMessage[kMaxMessage + 1] = {};
    char mWinMessage[kMaxMessage + 1] = {};
    char mLoseMessage[kMaxMessage + 1] = {};
    CImageContainer mImages;
};

class CTimer {
public:
    virtual ~CTimer() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mMonthDuration = 0;
    int32_t mLastMonth = 0;
};

class CBudget {
public:
    virtual ~CBudget() = default;
    virtual bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mNobleCoins = 0;
    int32_t mInitialCoins = 0;
};

class CLevelRain {
public:
    virtual ~CLevelRain() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mProbability = 0;
    int32_t mMaxDuration = 0;
    int32_t mMinDuration = 0;
    int32_t mMinDelay = 0;
    int32_t mMaxOccurrences = 0;
};

class CLevelSkunk {
public:
    virtual ~CLevelSkunk() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mProbability = 0;
    int32_t mMinDelay = 0;
    int32_t mMaxOccurrences = 0;
    int32_t mMinAppeal = 0;
};

class CLevelPlague {
public:
    virtual ~CLevelPlague() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mProbability = 0;
    int32_t mMinDelay = 0;
    int32_t mMaxOccurrences = 0;
};

class CLevelBurglar {
public:
    virtual ~CLevelBurglar() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mProbability = 0;
    int32_t mMinDelay = 0;
    int32_t mMaxOccurrences = 0;
    int32_t mMaxUnits = 0;
    int32_t mMinUnits = 0;
};

class CLevelDamage {
public:
    virtual ~CLevelDamage() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    int32_t mMaxDelay = 0;
    int32_t mMinDelay = 0;
};

// Event type codes.
constexpr uint32_t kEventTransportCosts = MakeId("TRCS");
constexpr uint32_t kEventAdditionalTaxes = MakeId("ADDT");
constexpr uint32_t kEventClientPleased = MakeId("CLPL");
constexpr uint32_t kEventCityContribution = MakeId("CTCN");

class CEvent {
public:
    static constexpr int kMaxText = 60;

    virtual ~CEvent() = default;
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);

    uint32_t mType = 0;
    char mMessage[kMaxText + 1] = {};
    char mSignature[kMaxText + 1] = {};
    int32_t mMinDelay = 0;
    int32_t mProbability = 0;
    int32_t mMaxCoins = 0;
    int32_t mMinCoins = 0;
    int32_t mMaxOccurrences = 0;
};

class CEventContainer : public CCoreContainer<CEvent, 5> {
public:
    CEventContainer() : CCoreContainer("events", "event") {}
};

// The level's background picture, cut into tiles "<img>_<column>_<row>.jpg".
class CLevelBackground {
public:
    static constexpr int kMaxTiles = 5;
    static constexpr int kMaxName = 137;

    virtual ~CLevelBackground() = default;
    // A background of more than 5 rows or columns fails: the table has no
    // room for it.
    bool Parse(const char* file, TXmlNode* element, CCoreParser& parser);
    // The tile of a row and column, each from 1.
    const char* GetTile(int row, int column) const { return mTiles[row - 1][column - 1]; }

    int32_t mRows = 0;
    int32_t mColumns = 0;
    char mTiles[kMaxTiles][kMaxTiles][kMaxName + 1] = {};
};

class CLevel {
public:
    static constexpr int kMaxName = 128;
    static constexpr int kMaxFileName = 260;

    // Defined apart, so that value-initialising one (as make_unique does)
    // does not zero it whole first: its unused slots stay untouched.
    CLevel();
    virtual ~CLevel() = default;
    CLevel(const CLevel&) = delete;
    CLevel& operator=(const CLevel&) = delete;

    // Starts a load: empties the definition copies and the worker and
    // material lists and clears the loaded flag; true when the root has a
    // "level" element.
    bool Open(const char* fileName, TXmlNode* root, CCoreParser& parser);
    // One of the ten level steps; advances the counter first.
    bool ParseStep(CCoreParser& parser, int& step);

    const CWorkerTypeResume* FindWorkerTypeResume(uint32_t worker) const;
    const CStructure* FindStructureById(uint32_t id) const { return mStructures.FindById(id); }
    const CStructure* FindStructureByType(int32_t type) const;
    const CSupport* FindSupportById(uint32_t id) const { return mSupports.FindById(id); }
    const CSupport* FindSupportByType(int32_t type) const;
    const CProcessing* FindProcessingById(uint32_t id) const { return mProcessings.FindById(id); }
    const CProcessing* FindProcessingByType(int32_t type) const;
    const CObstacle* FindObstacleById(uint32_t id) const { return mObstacles.FindById(id); }
    const CObstacle* FindObstacleByType(int32_t type) const;
    const CFruitTree* FindFruitTreeById(uint32_t id) const { return mFruitTrees.FindById(id); }
    const CFruitTree* FindFruitTreeByType(int32_t type) const;
    const CLevelMapSupport* FindPlacedSupport(int32_t number) const;
    const CLevelMapProcessing* FindPlacedProcessing(int32_t number) const;
    const CLevelMapStructure* FindPlacedStructure(int32_t number) const;
    const CEvent* FindEvent(uint32_t type) const;

    bool IsLoaded() const { return mLoaded; }

    char mName[kMaxName + 1] = {};
    char mFileName[kMaxFileName + 1] = {};
    CLevelFlow mFlow;
    CTimer mTimer;
    CBudget mBudget;
    CLevelRain mRain;
    CLevelSkunk mSkunk;
    CLevelPlague mPlague;
    CLevelBurglar mBurglar;
    CLevelDamage mDamage;
    CLevelMap mMap;
    CLevelBackground mBackground;
    CSupportContainer mSupports;
    CProcessingContainer mProcessings;
    CStructureContainer mStructures;
    CObstacleContainer mObstacles;
    CFruitTreeContainer mFruitTrees;
    CMaterialTypeResumeContainer mMaterials;
    CWorkerTypeResumeContainer mWorkers;
    CEventContainer mEvents;
    int32_t mRoyalSealOfQuality = 0;
    int32_t mMaxEvents = 0;
    // Set by the asset manager from the background tiles it loads.
    int32_t mMapWidth = 0;
    int32_t mMapHeight = 0;
    CObjectives mObjectives;
    CAudio mAudio;
    TXmlNode* mRoot = nullptr;
    bool mLoaded = false;

private:
    bool ParseHeader(const char* file, TXmlNode* level, CCoreParser& parser);
    // Copies the definitions a group names from the game data.
    template <typename Container, typename Find>
    bool CopyDefinitions(const char* file, TXmlNode* level, CCoreParser& parser, Container& copies, Find find,
                         bool requireGroup);
};

} // namespace core
