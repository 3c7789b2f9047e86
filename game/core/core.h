#pragma once
// The root of the game data that does not depend on the level: medals,
// story, every definition, the fonts, the game's audio and the tuning
// values. One object from start to end, filled step by step and read-only
// once loaded. Tens of megabytes: never on the stack.
#include "game/core/audio.h"
#include "game/core/fruittree.h"
#include "game/core/material.h"
#include "game/core/medals.h"
#include "game/core/obstacle.h"
#include "game/core/processing.h"
#include "game/core/story.h"
#include "game/core/structure.h"
#include "game/core/support.h"
#include "game/core/worker.h"

namespace core {

class CCore {
public:
    static constexpr int kMaxFileName = 260;

    // Defined apart, so that value-initialising one (as make_unique does)
    // does not zero it whole first: its unused slots stay untouched.
    CCore();
    virtual ~CCore() = default;
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    void PrepareGameData(const char* mainFile, const char* structuresFile, const char* storyFile,
                         TXmlNode* mainRoot, TXmlNode* structuresRoot, TXmlNode* storyRoot);
    // One of the seven game-data steps; advances the counter first.
    bool ParseStep(CCoreParser& parser, int& step);

    const CWorker* FindWorker(uint32_t id) const { return mWorkers.FindById(id); }
    const CMaterial* FindMaterial(uint32_t id) const { return mMaterials.FindById(id); }
    const CSupport* FindSupport(uint32_t id) const { return mSupports.FindById(id); }
    const CProcessing* FindProcessing(uint32_t id) const { return mProcessings.FindById(id); }
    const CStructure* FindStructure(uint32_t id) const { return mStructures.FindById(id); }
    const CObstacle* FindObstacle(uint32_t id) const { return mObstacles.FindById(id); }
    const CFruitTree* FindFruitTree(uint32_t id) const { return mFruitTrees.FindById(id); }
    const CFont* FindFont(uint32_t id) const { return mFonts.FindById(id); }

    bool IsLoaded() const { return mLoaded; }

    bool mLoaded = false;
    CMedals mMedals;
    CStory mStory;
    CWorkerContainer mWorkers;
    CMaterialContainer mMaterials;
    CSupportContainer mSupports;
    CProcessingContainer mProcessings;
    CStructureContainer mStructures;
    CObstacleContainer mObstacles;
    CFruitTreeContainer mFruitTrees;

    // Tuning values.
    int32_t mTimeMultiplier = 0;
    int32_t mAppealMultiplier = 0;
    float mRainProductivityFactor = 0.0f;
    int32_t mUmbrellaCost = 0;
    float mPlagueProductivityFactor = 0.0f;
    int32_t mDoctorCost = 0;
    int32_t mRecoverDuration = 0;
    float mSkunkProductivityFactor = 0.0f;
    float mMinigameDuration = 0.0f;
    float mFruitSpeed = 0.0f;
    float mFruitTimeBetweenFalls = 0.0f;
    float mBonusDuration = 0.0f;
    float mProductivityExtra = 0.0f;
    float mTreeTimeToRecover = 0.0f;
    float mDemolishMaterialShare = 0.0f;
    float mCursorForce = 0.0f;
    float mCursorForceAttenuationOverTime = 0.0f;
    float mCursorFriction = 0.0f;
    float mCursorMass = 0.0f;
    float mCursorMaxForce = 0.0f;
    float mCursorMaxAcceleration = 0.0f;
    float mCursorMaxVelocity = 0.0f;

    CFontContainer mFonts;
    CAudio mAudio;

    TXmlNode* mMainRoot = nullptr;
    TXmlNode* mStructuresRoot = nullptr;
    TXmlNode* mStoryRoot = nullptr;
    char mMainFile[kMaxFileName + 1] = {};
    char mStructuresFile[kMaxFileName + 1] = {};
    char mStoryFile[kMaxFileName + 1] = {};

private:
    bool ParseTuningValues(CCoreParser& parser);
};

} // namespace core
